/*
 * Checks textures as plain pixel arrays in memory, with no device: access, resizing, a failed load
 * and the version that marks applied edits. Colours go in as floats but are stored in 8-bit steps,
 * which is why comparisons after rounding use tolerances.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// A new texture is transparent black. Alpha 0.5 is 127.5 steps of 255 and is stored as 128, hence
// the odd expected value.
TEST(TexturePixels, SetGetFillAndEdges) {
    Texture t(4, 3);
    EXPECT_EQ(t.GetPixel(0, 0), Color(0, 0, 0, 0));
    t.Fill(Color::White());
    t.SetPixel(3, 2, Color(1, 0, 0, 0.5f));
    const Color c = t.GetPixel(3, 2);
    EXPECT_NEAR(c.r, 1, 1e-6f);
    EXPECT_NEAR(c.g, 0, 1e-6f);
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6f);
    // Writes outside are ignored; reads outside take the nearest edge pixel.
    t.SetPixel(4, 0, Color::Black());
    t.SetPixel(-1, 0, Color::Black());
    EXPECT_EQ(t.GetPixel(3, 0), Color::White());
    // Each coordinate is clamped by itself: (10, 10) reads (3, 2) and (-5, -5) reads (0, 0).
    EXPECT_EQ(t.GetPixel(10, 10), t.GetPixel(3, 2));
    EXPECT_EQ(t.GetPixel(-5, -5), Color::White());
}

// Both sides are raised to 1, so the texture always has a pixel to read.
TEST(TexturePixels, BadSizesBecomeValidWithADiagnostic) {
    LogCapture log;
    Texture t(0, -4);
    EXPECT_EQ(t.Width(), 1);
    EXPECT_EQ(t.Height(), 1);
    EXPECT_TRUE(log.Contains("not a size"));
}

// Covers enlarging, an uneven reduction and a single pixel. The tolerance of 1.5 steps lets a
// channel be off by one after filtering.
TEST(TextureResize, KeepsSolidColoursAndSize) {
    Texture t(8, 8);
    t.Fill(Color(0.2f, 0.4f, 0.6f, 1));
    for (auto [w, h] : {std::pair{16, 16}, {3, 5}, {1, 1}}) {
        auto r = t.Resized(w, h);
        ASSERT_EQ(r->Width(), w);
        ASSERT_EQ(r->Height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color c = r->GetPixel(x, y);
                EXPECT_NEAR(c.r, 0.2f, 1.5f / 255);
                EXPECT_NEAR(c.g, 0.4f, 1.5f / 255);
                EXPECT_NEAR(c.b, 0.6f, 1.5f / 255);
            }
    }
}

// A plain average would give (0.5, 0.5, 0) with alpha 0.5. Weighting by alpha gives the green
// pixel no share in the colour, so red stays near 1 and only the alpha is halved.
TEST(TextureResize, HalvingAveragesAndTransparentPixelsDoNotBleed) {
    Texture t(2, 1);
    t.SetPixel(0, 0, Color(1, 0, 0, 1));
    t.SetPixel(1, 0, Color(0, 1, 0, 0));  // invisible green
    t.Resize(1, 1);
    const Color c = t.GetPixel(0, 0);
    EXPECT_NEAR(c.a, 0.5f, 0.02f);
    EXPECT_GT(c.r, 0.9f) << "the colour comes from the visible pixel";
    EXPECT_LT(c.g, 0.1f);
}

TEST(TextureLoad, MissingFileGivesNullAndADiagnostic) {
    LogCapture log;
    EXPECT_EQ(Texture::Load("/nonexistent/picture.png"), nullptr);
    EXPECT_TRUE(log.Contains("cannot read"));
}

// Editing alone leaves the version as it was. Forgetting Apply() therefore means that nothing
// signals the change.
TEST(TextureVersion, ApplyMovesTheVersionForTheNextUpload) {
    Texture t(2, 2);
    const uint64_t v = t.Version();
    t.SetPixel(0, 0, Color::White());
    EXPECT_EQ(t.Version(), v) << "pixel edits are cheap until applied";
    t.Apply();
    EXPECT_GT(t.Version(), v);
}

}  // namespace
