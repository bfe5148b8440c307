#pragma once
// A check of what the window draws: a fresh engine with the 540 x 960 window open for each test, and the
// last drawn frame as a picture (RENDER_CHECK_KEEP=<folder> keeps it there as <name>.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/frontend/Frontend.h"
#include "engine/render/RasterImage.h"
#include "tests/support/EngineTest.h"

class WindowCheck : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        ASSERT_TRUE(Frontend::Open(why, "check", 540, 960, true)) << why;
    }
    void TearDown() override {
        Frontend::Close();
        EngineTest::TearDown();
    }

    static RasterImage Picture(const std::string& name) {
        auto frame = Frontend::LastFrame();
        EXPECT_TRUE(frame);
        if (!frame) return {};
        if (const char* keep = std::getenv("RENDER_CHECK_KEEP"))
            PngFile::Write(std::string(keep) + "/" + name + ".png", *frame);
        return *frame;
    }
};
