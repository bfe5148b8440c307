/*
 * Turns the command line into an Options value in one pass from left to right, and holds the help
 * text. Names are matched by exact spelling, and a value is the argument after its name, so
 * "--frames=10" is an unknown option. The first mistake ends the pass with nothing returned and
 * the reason in error, which main prints above the usage text. An option given twice keeps its
 * last value.
 */
#include "app/Options.h"

#include <charconv>
#include <string_view>

namespace {
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    // The end check refuses a number with something after it: "12x" reads as 12 but stops at the
    // x. Empty text, a leading space or plus sign and a value too large for T fail through ec.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

const char* UsageText() {
    return "Usage: shooter [options]\n"
           "  --help               show this text and exit\n"
           "  --headless           run without a window (also the default when there is no display)\n"
           "  --autoplay           a scripted player presses the buttons and steers the joystick\n"
           "  --frames N           stop after N frames\n"
           "  --seed S             seed the random generator (whole number)\n"
           "  --data-dir DIR       keep the save file and settings in DIR\n"
           "  --sdk-settings FILE  script the simulated services from FILE (JSON)\n"
           "  --screenshot FILE    write the last drawn frame to FILE (PNG) when the run ends\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string_view name) -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            // Moving i here makes the loop skip the value. The next argument is taken whatever it
            // looks like, so "--data-dir --headless" names a folder "--headless".
            return std::string_view(argv[++i]);
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--frames") {
            auto v = value(a);
            int64_t n = 0;
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, n) || n < 0) {
                error = "--frames needs a whole number of frames, not '" + std::string(*v) + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--seed") {
            auto v = value(a);
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + std::string(*v) + "'";
                return std::nullopt;
            }
            // Tells "--seed 0" from no seed at all, for which main seeds the generator from the
            // clock.
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            auto v = value(a);
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            o.dataDir = std::string(*v);
        } else if (a == "--sdk-settings") {
            auto v = value(a);
            if (!v) return std::nullopt;
            o.sdkSettings = std::string(*v);
        } else if (a == "--screenshot") {
            auto v = value(a);
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            o.screenshot = std::string(*v);
        } else {
            error = "unknown option '" + std::string(a) + "'";
            return std::nullopt;
        }
    }
    return o;
}
