#pragma once
// What the program can learn about the machine it runs on. Every value can be overridden (tests, the
// command line); an override lasts until Engine::Reset.
//
// The unique identifier is personal data: nothing in the engine writes it to the log, and callers must not.
#include <string>
#include <string_view>

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, OSXPlayer, WindowsPlayer };
const char* ToString(RuntimePlatform platform);

class SystemInfo {
public:
    // Installed memory, MB: from /proc/meminfo (MemTotal); 4096 when it cannot be read (logged once).
    static int systemMemorySize();
    // Video memory, MB: the environment's SHOOTER_GRAPHICS_MEMORY_MB when it is a whole number, else 2048.
    static int graphicsMemorySize();
    // The machine's product name (from DMI), else "Linux PC".
    static std::string deviceModel();
    // A stable hex id derived from /etc/machine-id (the raw id is never exposed), else a fixed fallback.
    static std::string deviceUniqueIdentifier();
    static RuntimePlatform platform();

    // A negative size or an empty text removes the override.
    static void SetSystemMemorySize(int mb);
    static void SetGraphicsMemorySize(int mb);
    static void SetDeviceModel(std::string model);
    static void SetDeviceUniqueIdentifier(std::string id);
    static void SetPlatform(RuntimePlatform platform);

    // MemTotal of a /proc/meminfo text in MB, or -1 when it is missing or malformed.
    static int ParseMemInfo(std::string_view text);
};

// Memory clean-up on request. The engine has no collector; the call is counted so logic that asks for a
// clean-up can be checked.
class Memory {
public:
    static void Collect();
    static int collectCount();
};
