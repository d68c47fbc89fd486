// The cockpit as a player sees it, drawn from the built archive on both renderers and compared with golden
// pictures: the score frame ends inside the screen, the MAGIC label clears its gauge, and each magic slot's mark
// rings its row without hiding the numeral or the other rows.
//
// VELNOR_UPDATE_GOLDEN=1 writes the pictures anew (look at them before committing them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kit/draw.hpp"
#include "kit/window.hpp"
#include "play/cockpit.hpp"
#include "play/play_fixture.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "world/play_state.hpp"

namespace {

const std::string kBuiltArchive = std::string(VELNOR_BINARY_DIR) + "/data/data.bin";
const std::string kGoldenDir = std::string(VELNOR_SOURCE_DIR) + "/tests/golden/images/";

// Pixels further than this from the golden, per channel, count as different; a few may, at texel edges.
constexpr int kTolerance = 8;
constexpr double kAllowedShare = 0.002;

class CockpitImage : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kBuiltArchive)) GTEST_SKIP() << "no built archive at " << kBuiltArchive;
        render::setArchivePath(kBuiltArchive);
        kit::ScreenMode mode;
        mode.renderer = GetParam();
        if (!kit::openWindow("cockpit test", mode)) {
            ASSERT_STRNE(GetParam(), "software");
            GTEST_SKIP() << "no OpenGL renderer here";
        }
        ASSERT_TRUE(render::loadGraphicsSet(1));  // stage 1 play set
    }
    void TearDown() override {
        render::discardDrawList();
        render::releaseAllMedia();
        kit::closeWindow();
        render::setArchivePath(render::kArchivePath);
    }
};

TEST_P(CockpitImage, MatchesItsGoldenPictureForEveryMagicSlot) {
    for (std::uint8_t slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(static_cast<int>(slot));
        play_fixture::PlayTree tree;
        play::gmPlayState.lifeMax = 39999;
        play::gmPlayState.life = 23456;
        play::gmPlayState.magicGauge = 9000;
        play::gmPlayState.magicSlot = slot;
        play::gmPlayState.stageScores[0] = 98765430;
        task::sysTask* cockpit = play::createCockpit(tree.main);
        ASSERT_NE(cockpit, nullptr);
        cockpit->work<play::CockpitWork>()->slideIn = 0;
        kit::clearScreen();
        play::cockpitDraw(cockpit);
        render::renderDrawList();
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(kit::readPixels(pixels, w, h));

        const std::string golden = kGoldenDir + "cockpit_slot" + std::to_string(slot) + "_" + GetParam() + ".png";
        if (std::getenv("VELNOR_UPDATE_GOLDEN")) {
            ASSERT_TRUE(kit::saveScreenshot(golden.c_str()));
            continue;
        }
        std::ifstream in(golden, std::ios::binary);
        ASSERT_TRUE(in) << "no golden picture " << golden;
        const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
        std::vector<std::uint32_t> expected;
        int gw = 0, gh = 0;
        ASSERT_TRUE(kit::decodeImage(bytes.data(), bytes.size(), expected, gw, gh));
        ASSERT_EQ(gw, w);
        ASSERT_EQ(gh, h);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i)
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((pixels[i] >> shift) & 255) -
                             static_cast<int>((expected[i] >> shift) & 255)) > kTolerance) {
                    ++differing;
                    break;
                }
        EXPECT_LE(static_cast<double>(differing), kAllowedShare * static_cast<double>(pixels.size()))
            << differing << " pixels differ from " << golden;
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, CockpitImage, ::testing::Values("software", "opengl"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
