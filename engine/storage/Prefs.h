#pragma once
// Small settings under fixed keys, kept in one JSON file in the data folder and written atomically.
#include <string>

class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file if anything changed; false when the write failed (the values stay in memory).
    static bool Save();
    // Forgets what is in memory so the next read loads the file again (a restart, in tests).
    static void Reload();
    static std::string FilePath();
};
