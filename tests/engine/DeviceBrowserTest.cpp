/*
 * Checks which links Browser accepts, how it records them and how it hands them to an external
 * opener program. Most tests leave spawning off and read the record from opened(); the last one
 * runs a small script as the opener to see the exact arguments it receives. Engine::Reset clears
 * the record and turns spawning off again.
 */
#include <gmock/gmock.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/device/Browser.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

using ::testing::ElementsAre;

namespace {
class BrowserTest : public EngineTest {};
}  // namespace

TEST_F(BrowserTest, OnlyPlainWebAndStoreLinksAreAccepted) {
    struct Case {
        const char* url;
        bool ok;
    };
    // Schemes match in either case. Store links, market or https, are held to a strict app id: a
    // semicolon, a slash, a percent escape or an empty id is refused. Other links are refused for
    // spaces, quotes, shell characters or a missing host.
    for (Case c : {Case{"https://example.com/privacy", true}, Case{"HTTP://example.com", true},
                   Case{"market://details?id=com.studio.game_2", true},
                   Case{"https://play.google.com/store/apps/details?id=com.studio.game&hl=en", true},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                   Case{"JavaScript://example.com/%0Aalert(1)", false}, Case{"ftp://example.com", false},
                   Case{"market://details?id=com.x;rm", false}, Case{"market://details?id=com/../x", false},
                   Case{"market://details?id=", false}, Case{"market://search?q=game", false},
                   Case{"https://play.google.com/store/apps/details?id=a%20b", false},
                   Case{"https://example.com/$(reboot)", false}, Case{"https://example.com/a b", false},
                   Case{"https://example.com/'quoted'", false}, Case{"https:///nohost", false},
                   Case{"example.com", false}, Case{"", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Browser::OpenURL(c.url), c.ok);
    }
    // Only the four accepted links are recorded, in call order and with their spelling kept, such
    // as the upper-case scheme.
    EXPECT_THAT(Browser::opened(),
                ElementsAre("https://example.com/privacy", "HTTP://example.com", "market://details?id=com.studio.game_2",
                            "https://play.google.com/store/apps/details?id=com.studio.game&hl=en"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scheme \"file\" is not http, https or market"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the app id is not [A-Za-z0-9._]+"));
}

TEST_F(BrowserTest, StoreLinksAreBuiltOnlyForValidAppIds) {
    EXPECT_EQ(Browser::MarketUrl("com.studio.game"), "market://details?id=com.studio.game");
    // An id is pasted into the link unescaped, so an ampersand would add a second parameter. A bad
    // id gives an empty string, not a partial link.
    for (const char* bad : {"", "com.studio game", "com.x&id=evil", "com.x\n", "../x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Browser::IsValidAppId(bad));
        EXPECT_EQ(Browser::MarketUrl(bad), "");
    }
}

TEST_F(BrowserTest, RecordsWithoutSpawningByDefaultOrWithoutAnOpener) {
    EXPECT_FALSE(Browser::spawning());
    EXPECT_TRUE(Browser::OpenURL("https://example.com"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "OpenURL: https://example.com"));
    Browser::SetSpawning(true);
    // With spawning on but no program at this path, the call still returns true and records the
    // link, hence two entries below.
    Browser::SetOpener("/nonexistent/opener");
    EXPECT_TRUE(Browser::OpenURL("https://example.com/2"));
    EXPECT_TRUE(log.Contains("no browser opener found"));
    EXPECT_EQ(Browser::opened().size(), 2u);
    Engine::Reset();
    EXPECT_FALSE(Browser::spawning());
    EXPECT_TRUE(Browser::opened().empty());
}

TEST_F(BrowserTest, TheOpenerGetsTheLinkAsOneArgumentWithNoShellBetween) {
    namespace fs = std::filesystem;
    TempDir folder("browser-test");
    const fs::path dir = folder.path();
    fs::path out = dir / "args";
    fs::path opener = dir / "opener";
    {
        // The inner scope closes the script before it is run; an open file could be incomplete or
        // refused as busy.
        std::ofstream script(opener);
        // Writes the argument count, a bar and the first argument, so a link passed whole reads
        // back as 1, the bar and the link.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << "'\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    Browser::SetOpener(opener.string());
    Browser::SetSpawning(true);
    // '&' and '#' would split or cut the command in a shell.
    const std::string url = "https://example.com/a?x=1&touch=" + dir.string() + "/pwned#frag";
    ASSERT_TRUE(Browser::OpenURL(url));
    // The opener is a separate process, so its output can be read only after it has ended.
    Browser::WaitForOpeners();
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1|" + url);
    // Had a shell split the link, the count or text above would differ; this also checks that no
    // such file was created.
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}
