// The library's own recordings and pictures: the four built-in WAVE files, the four box
// icons with their masks, the design-time symbol and the markup page's button symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/check_glyphs.h"
#include "controls/option_glyphs.h"
#include "designtime/symbols.h"
#include "host/failure.h"
#include "msgbox/builtin_icons.h"
#include "msgbox/builtin_sounds.h"
#include "msgbox/icon_figures.h"

using namespace vl;

namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;

// The size is that of the whole file, header included: 17132 bytes are 44 of header and 17088 of
// data, which is 8544 samples or about 0.39 seconds. The text only labels failure messages.
struct SoundCase {
  int resource;
  std::size_t bytes;
  const char* played_for;
};
const SoundCase kSounds[] = {
    {1, 17132, "no icon"},
    {17, 39384, "the critical icon"},
    {49, 42576, "the exclamation icon"},
    {65, 44136, "the information icon"},
};

// Reads little-endian: the bytes 22 56 00 00 (hex) give 0x5622, which is 22050. Each byte is
// widened to unsigned before the shift, since a top byte of 0x80 or more would not fit a signed
// int. There is no bounds check, so callers have to make sure of the size first.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint16_t(b[at] | b[at + 1] << 8);
}
std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::string(b.begin() + long(at), b.begin() + long(at) + 4);
}

std::vector<int> samples_of(const std::vector<std::uint8_t>& wav) {
  std::vector<int> out;
  // Sample data starts at byte 44, which holds only while the header has the exact layout tested
  // below. The cast restores the sign, so 0xFFFF becomes -1, and the loop condition drops an odd
  // last byte.
  for (std::size_t at = 44; at + 1 < wav.size(); at += 2) out.push_back(std::int16_t(u16(wav, at)));
  return out;
}

// Sign changes per second: a rough measure of how high a sound is.
double crossings_per_second(const std::vector<int>& s) {
  int n = 0;
  // Zero counts as positive here, so a step from -1 to 0 is a change and one from 0 to 1 is not.
  for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  // A tone changes sign twice per cycle: 100 changes in 11025 samples give 200 per second, a tone
  // of 100 Hz. The list must not be empty, or this divides zero by zero.
  return n * 22050.0 / double(s.size());
}

}  // namespace

TEST(BuiltinSounds, EachResourceIsAWaveFileOfItsSize) {
  for (const auto& c : kSounds)
    EXPECT_EQ(builtin_sound(c.resource).size(), c.bytes) << "sound for " << c.played_for;
}

TEST(BuiltinSounds, OtherNumbersHaveNoResource) {
  // Mostly the direct neighbours of real numbers, such as 16 and 18 around 17, so a lookup that
  // rounds to the nearest resource would be caught. An empty vector is the sign for no resource.
  for (int resource : {0, 2, 16, 18, 32, 33, 48, 64, 66, -1, 1000})
    EXPECT_TRUE(builtin_sound(resource).empty()) << "resource " << resource << " should not exist";
}

TEST(BuiltinSounds, HeaderDescribesMonoSixteenBitPcmAt22050Hertz) {
  for (const auto& c : kSounds) {
    const std::vector<std::uint8_t> w = builtin_sound(c.resource);
    // Has to stop the test on a mismatch, because the reads below index the bytes without
    // checking.
    ASSERT_EQ(w.size(), c.bytes);
    SCOPED_TRACE(c.played_for);
    EXPECT_EQ(tag(w, 0), "RIFF");
    // The RIFF size leaves out the tag and the size field themselves: 17132 bytes give 17124.
    EXPECT_EQ(u32(w, 4), c.bytes - 8) << "RIFF chunk size";
    EXPECT_EQ(tag(w, 8), "WAVE");
    EXPECT_EQ(tag(w, 12), "fmt ");
    EXPECT_EQ(u32(w, 16), 16u) << "PCM format block size";
    EXPECT_EQ(u16(w, 20), 1) << "format PCM";
    EXPECT_EQ(u16(w, 22), 1) << "one channel";
    EXPECT_EQ(u32(w, 24), 22050u) << "samples per second";
    // One channel of two bytes per sample: 22050 times 2.
    EXPECT_EQ(u32(w, 28), 44100u) << "bytes per second";
    EXPECT_EQ(u16(w, 32), 2) << "block align";
    EXPECT_EQ(u16(w, 34), 16) << "bits per sample";
    EXPECT_EQ(tag(w, 36), "data");
    // Together with the "data" tag at 36 this shows that the samples fill the rest of the file
    // with no further chunk, which samples_of relies on.
    EXPECT_EQ(u32(w, 40), c.bytes - 44) << "data size";
  }
}

TEST(BuiltinSounds, EachIconHasItsOwnSoundAndACallerCannotChangeIt) {
  for (const auto& c : kSounds) {
    SCOPED_TRACE(c.played_for);
    std::vector<std::uint8_t> first = builtin_sound(c.resource);
    ASSERT_GT(first.size(), 44u);
    const std::vector<std::uint8_t> kept = first;
    // Flipping all bits changes the byte whatever its value, so a shared buffer could not pass
    // unnoticed.
    first[44] ^= 0xFF;  // a caller writing into the bytes it was handed
    EXPECT_EQ(builtin_sound(c.resource), kept)
        << "the next request must give the resource unchanged";
    for (const auto& other : kSounds) {
      if (other.resource != c.resource) {
        EXPECT_NE(builtin_sound(other.resource), kept) << other.played_for;
      }
    }
  }
}

TEST(BuiltinSounds, AudibleWithoutClippingOrClicks) {
  for (const auto& c : kSounds) {
    const std::vector<int> s = samples_of(builtin_sound(c.resource));
    SCOPED_TRACE(c.played_for);
    int peak = 0;
    // The samples are held as int, so the lowest one, -32768, has the absolute value 32768 and
    // fails the limit below as well.
    for (int v : s) peak = std::max(peak, std::abs(v));
    EXPECT_LT(peak, 32767) << "the sound reaches full scale and may clip";
    EXPECT_GT(peak, 3000) << "the sound is too quiet to hear";
    EXPECT_LT(std::abs(s.front()), 200) << "the sound starts with a click";
    EXPECT_LT(std::abs(s.back()), 200) << "the sound ends with a click";
    int jumps = 0;
    for (std::size_t i = 1; i < s.size(); ++i) jumps += std::abs(s[i] - s[i - 1]) > 16000;
    EXPECT_EQ(jumps, 0) << "the waveform jumps between neighbouring samples";
  }
}

TEST(BuiltinSounds, CriticalSoundIsTheLowest) {
  const double critical = crossings_per_second(samples_of(builtin_sound(17)));
  for (int other : {1, 49, 65})
    EXPECT_LT(critical, crossings_per_second(samples_of(builtin_sound(other))))
        << "the critical sound should sound lower than resource " << other;
}

TEST(BuiltinSounds, SoundsDifferFromEachOther) {
  EXPECT_NE(samples_of(builtin_sound(49)), samples_of(builtin_sound(65)));
  std::vector<int> a = samples_of(builtin_sound(1)), b = samples_of(builtin_sound(17));
  // Cuts the second sound from 19670 samples to the 8544 of the first; otherwise the lengths alone
  // would make the two unequal.
  b.resize(a.size());
  EXPECT_NE(a, b);
}

// ---- Icons -----------------------------------------------------------------------------------

namespace {

// What the box window shows: the mask with MergePaint, then the picture with SrcAnd.
Color through_mask(Color background, Color mask, Color picture) {
  // A black mask pixel inverts to all ones, and the AND then leaves the picture's colour. A white
  // one inverts to zero and leaves background AND picture, which is the background only if the
  // picture is white there. The 0xFFFFFF keeps the inversion out of the top byte.
  return (background | (~mask & 0xFFFFFF)) & picture;
}

int count_if_pixels(const Picture& p, auto predicate) {
  int n = 0;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) n += predicate(p.at(x, y)) ? 1 : 0;
  return n;
}

// The tests are loose so that blended edge pixels can count too. White passes none of the four:
// its channels are equal, which rules out red and blue, and its blue of 255 is too high for
// yellow.
bool reddish(Color c) { return red_of(c) > green_of(c) + 60 && red_of(c) > blue_of(c) + 60; }
bool yellowish(Color c) { return red_of(c) > 200 && green_of(c) > 150 && blue_of(c) < 130; }
bool bluish(Color c) { return blue_of(c) > red_of(c) + 80; }
bool dark(Color c) { return red_of(c) < 90 && green_of(c) < 90 && blue_of(c) < 90; }

}  // namespace

TEST(BuiltinIcons, FourIconsWithMasksOfThirtyTwoPixels) {
  for (int i = 1; i <= 4; ++i) {
    PictureRef icon = builtin_icon(i), mask = builtin_icon_mask(i);
    ASSERT_TRUE(icon && mask) << "imgImage(" << i << ")";
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_EQ(icon->Height(), 32);
    EXPECT_EQ(mask->Width(), 32);
    EXPECT_EQ(mask->Height(), 32);
  }
  // An unknown number gives a null reference and does not throw, unlike choose_symbol and
  // draw_icon_figure.
  for (int i : {0, 5, -1, 16}) {
    EXPECT_EQ(builtin_icon(i), nullptr) << "icon " << i << " should not exist";
    EXPECT_EQ(builtin_icon_mask(i), nullptr) << "mask " << i << " should not exist";
  }
}

TEST(BuiltinIcons, MaskIsBinaryAndCoversExactlyTheFigure) {
  for (int i = 1; i <= 4; ++i) {
    PictureRef icon = builtin_icon(i), mask = builtin_icon_mask(i);
    int figure = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const Color m = mask->at(x, y);
        ASSERT_TRUE(m == kBlack || m == kWhite)
            << "mask " << i << " is grey at (" << x << ", " << y << ")";
        // This check and the next state one rule from both sides: a pixel that is not white needs
        // a black mask. White under a black mask is allowed, as in the cross of the critical icon.
        if (m == kWhite) {
          EXPECT_EQ(icon->at(x, y), kWhite)
              << "icon " << i << " is not white outside its figure at (" << x << ", " << y << ")";
        }
        if (icon->at(x, y) != kWhite) {
          EXPECT_EQ(m, kBlack) << "icon " << i << ": a pixel of the figure at (" << x << ", " << y
                               << ") would not show";
        }
        figure += m == kBlack;
      }
    EXPECT_GT(figure, 400) << "icon " << i << " is too small";
    // The figure has to cover between 401 and 923 of the 1024 pixels.
    EXPECT_LT(figure, 32 * 32 - 100) << "icon " << i << " fills its square";
    for (int x = 0; x < 32; ++x)
      EXPECT_EQ(mask->at(x, 0), kWhite) << "icon " << i << " touches the top edge";
  }
}

TEST(BuiltinIcons, FigureShowsOverAnyBackground) {
  // On black, a picture drawn without its mask would vanish, since AND with zero is zero; on the
  // light colour, any tint outside the figure would show.
  for (Color background : {kBlack, RGB(0, 128, 0), RGB(236, 233, 216)})
    for (int i = 1; i <= 4; ++i) {
      PictureRef icon = builtin_icon(i), mask = builtin_icon_mask(i);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const Color expected = mask->at(x, y) == kBlack ? icon->at(x, y) : background;
          ASSERT_EQ(through_mask(background, mask->at(x, y), icon->at(x, y)), expected)
              << "icon " << i << " at (" << x << ", " << y << ")";
        }
    }
}

TEST(BuiltinIcons, EachIconShowsItsFigure) {
  const Picture critical = *builtin_icon(kIconCritical);
  EXPECT_GT(count_if_pixels(critical, reddish), 300) << "the critical icon is a red disc";
  const Color centre = critical.at(16, 16);
  EXPECT_TRUE(red_of(centre) > 200 && green_of(centre) > 200 && blue_of(centre) > 200)
      << "the red disc carries a white cross";
  const Picture exclamation = *builtin_icon(kIconExclamation);
  EXPECT_GT(count_if_pixels(exclamation, yellowish), 150)
      << "the exclamation icon is a yellow triangle";
  EXPECT_GT(count_if_pixels(exclamation, dark), 25)
      << "the exclamation icon carries a dark exclamation mark";
  // Both bubbles are probed at two points of one row, filled on the left and empty on the right,
  // so a mirrored tail would fail.
  for (int i : {kIconQuestion, kIconInformation}) {
    const Picture bubble = *builtin_icon(i);
    const Picture mask = *builtin_icon_mask(i);
    EXPECT_GT(count_if_pixels(bubble, bluish), 25) << "icon " << i << " carries a blue sign";
    EXPECT_EQ(mask.at(6, 28), kBlack)
        << "icon " << i << ": the speech bubble's tail points to the lower left";
    EXPECT_EQ(mask.at(27, 28), kWhite)
        << "icon " << i << ": the bubble is round at the lower right";
  }
  EXPECT_NE(builtin_icon(kIconQuestion)->pixels(), builtin_icon(kIconInformation)->pixels());
}

TEST(BuiltinIcons, EachCallHandsOutItsOwnPicture) {
  PictureRef first = builtin_icon(kIconCritical);
  // The centre of this icon is bright, as tested above, so this near-black cannot be its own
  // colour.
  first->set(16, 16, RGB(1, 2, 3));
  EXPECT_NE(builtin_icon(kIconCritical)->at(16, 16), RGB(1, 2, 3))
      << "changing one icon changed the library's icon";
}

TEST(DesignSymbol, SmallMessageBoxWithTitleBar) {
  PictureRef symbol = design_symbol();
  ASSERT_TRUE(symbol);
  EXPECT_EQ(symbol->Width(), 32);
  EXPECT_EQ(symbol->Height(), 32);
  int title_bar = 0;
  for (int x = 2; x < 22; ++x) title_bar += bluish(symbol->at(x, 5));
  EXPECT_EQ(title_bar, 20) << "the symbol's window has a blue title bar";
  int grey = 0;
  // Counts the pixels that differ from the one at (15, 18), so the test does not depend on the
  // exact colour of the window's face. The area scanned has 20 rows of 28 pixels, 560 in all.
  for (int y = 10; y < 30; ++y)
    for (int x = 2; x < 30; ++x) grey += symbol->at(x, y) != symbol->at(15, 18);
  EXPECT_GT(grey, 40) << "the window shows text and a button";
}

TEST(ChooseSymbols, SizesOfTheFourButtonPictures) {
  struct Case {
    int index, width, height;
  };
  const Case cases[] = {{0, 13, 13}, {1, 13, 13}, {2, 17, 17}, {3, 17, 21}};
  for (const auto& c : cases) {
    const Picture& p = choose_symbol(c.index);
    EXPECT_EQ(p.Width(), c.width) << "cmdChoose(" << c.index << ")";
    EXPECT_EQ(p.Height(), c.height) << "cmdChoose(" << c.index << ")";
    int different = 0;
    // The corner pixel serves as the background colour; a blank picture would give a count of 0.
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x) different += p.at(x, y) != p.at(0, 0);
    EXPECT_GT(different, 20) << "cmdChoose(" << c.index << ") shows no symbol";
  }
  EXPECT_THROW(choose_symbol(4), Failure);
  EXPECT_THROW(choose_symbol(-1), Failure);
}

// Drawn for a device scale: at their own size the same pictures; twice as large the check box
// and option button are their glyphs' designs at 26 pixels and the stopwatch is drawn from its
// shapes (most of its 2 × 2 blocks are not uniform, as in no enlarged copy).
TEST(ChooseSymbols, ForADeviceScaleTheyAreDrawnAtTheLargerSize) {
  for (int i = 0; i < kChooseSymbolCount; ++i) {
    const Picture& own = choose_symbol(i);
    // At scale 1 the scaled drawing must match the stored picture bit for bit, or a symbol would
    // change with the path it was drawn by.
    EXPECT_EQ(choose_symbol_at(i, own.Width(), own.Height()).pixels(), own.pixels()) << i;
    const Picture big = choose_symbol_at(i, 2 * own.Width(), 2 * own.Height());
    EXPECT_EQ(big.Width(), 2 * own.Width()) << i;
    EXPECT_EQ(big.Height(), 2 * own.Height()) << i;
  }
  EXPECT_EQ(choose_symbol_at(0, 26, 26).pixels(), check_glyph_at(1, 26).pixels());
  const Picture option = choose_symbol_at(1, 26, 26), dot = option_glyph_at(6, 26);
  const Picture disc = option_glyph_at(kOptionMaskDisc, 26);
  int differ = 0;
  // Only pixels inside the disc, where the mask is 0, are compared; what surrounds the button is
  // left out.
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 26; ++x)
      if (disc.at(x, y) == 0) differ += option.at(x, y) != dot.at(x, y);
  EXPECT_EQ(differ, 0) << "the option button is not its glyph at 26 pixels";
  const Picture watch = choose_symbol_at(3, 34, 42);
  // The 34 by 42 picture holds 357 blocks of 2 by 2 pixels. Plain pixel doubling would make every
  // block uniform and leave mixed at 0. The test asks for more than half of the counted blocks to
  // be mixed, and for over 100 counted so that the share means something.
  int blocks = 0, mixed = 0;
  for (int y = 0; y + 1 < 42; y += 2)
    for (int x = 0; x + 1 < 34; x += 2) {
      const Color c = watch.at(x, y);
      if (c == watch.at(0, 0) && c == watch.at(x + 1, y + 1)) continue;  // the face around it
      ++blocks;
      mixed += c != watch.at(x + 1, y) || c != watch.at(x, y + 1) || c != watch.at(x + 1, y + 1);
    }
  EXPECT_GT(blocks, 100);
  EXPECT_GT(mixed * 2, blocks) << mixed << " of " << blocks;
}

namespace {

// The icons drawn from their shapes: at 32 pixels the table, at a device scale's size the
// same figure with as much area and white wherever its mask is.
TEST(IconFigures, AtThirtyTwoTheyAreTheTableAndLargerTheyKeepToTheirMasks) {
  // Relies on the icon constants being consecutive numbers from critical up to information.
  for (int i = kIconCritical; i <= kIconInformation; ++i) {
    SCOPED_TRACE(i);
    const IconImages small = draw_icon_figure(i, kIconSize);
    EXPECT_EQ(small.picture.pixels(), builtin_icon(i)->pixels());
    EXPECT_EQ(small.mask.pixels(), builtin_icon_mask(i)->pixels());
    auto area = [](const Picture& mask) {
      return std::count(mask.pixels().begin(), mask.pixels().end(), Color(0));
    };
    for (int size : {40, 48, 64}) {
      const IconImages& big = icon_figure(i, size);
      ASSERT_EQ(big.picture.Width(), size);
      // Area grows with the square of the size: a figure of 600 pixels at 32 should have 1350 at
      // 48 and 2400 at 64, give or take 5 percent for rounding at the edges. Starting from a
      // double keeps the factor 2.25 from being truncated.
      const double want = double(area(small.mask)) * size * size / (kIconSize * kIconSize);
      EXPECT_NEAR(double(area(big.mask)), want, want * 0.05) << size;
      // The same rule as at 32 pixels, which lets the mask and picture combine over any background
      // at the larger sizes too. One index serves both lists, so the two pictures must have equal
      // dimensions.
      for (std::size_t k = 0; k < big.mask.pixels().size(); ++k)
        ASSERT_TRUE(big.mask.pixels()[k] == 0 || big.picture.pixels()[k] == 0xFFFFFF) << k;
    }
  }
  EXPECT_THROW(draw_icon_figure(5, 32), Failure);
}

}  // namespace
