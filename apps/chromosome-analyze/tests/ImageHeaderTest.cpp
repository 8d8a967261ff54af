/*
 * Reads the declared width and height from the first bytes of encoded images and checks that cut
 * or foreign headers give no size. readDeclaredSize gets its bytes through a callback, which
 * readerOf builds over a vector, so most cases need no file. The last test writes a header without
 * pixels to disk and checks that loadGreyImage and loadMask refuse it by its stated size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <opencv2/imgcodecs.hpp>

#include "ScratchFolder.hpp"
#include "input/ImageHeader.hpp"
#include "input/ImageInput.hpp"

using namespace chromosome_analyze;

namespace {

// The returned reader holds a reference, so the vector must outlive it.
ReadAt readerOf(const std::vector<unsigned char>& bytes)
{
    return [&bytes](std::uint64_t offset, std::size_t size, unsigned char* into) {
        // Comparing with the remaining length avoids the sum offset + size, which could overflow.
        // The first test keeps the subtraction from wrapping. With 20 bytes, 8 read from offset 16
        // fail because only 4 remain.
        if (offset > bytes.size() || size > bytes.size() - offset)
            return false;
        std::memcpy(into, bytes.data() + offset, size);
        return true;
    };
}

// The first bytes of a PNG file that declares `side` x `side` grey pixels and holds none.
std::vector<unsigned char> pngHeaderOnly(std::uint32_t side)
{
    std::vector<unsigned char> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int copy = 0; copy < 2; ++copy)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<unsigned char>(side >> shift));
    // Bit depth 8 and four zero fields complete the 13 header bytes; the last four zeros take the
    // place of the checksum.
    bytes.insert(bytes.end(), {8, 0, 0, 0, 0, 0, 0, 0, 0});
    return bytes;
}

} // namespace

TEST(ImageHeader, EncodedImagesDeclareTheirSize)
{
    // Made as 5 rows by 7 columns, so a reader that swaps the sides is caught.
    const cv::Mat image(5, 7, CV_8UC3, cv::Scalar(10, 20, 30));
    for (const char* extension : {".png", ".jpg", ".tif", ".bmp", ".ppm"}) {
        SCOPED_TRACE(extension);
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(cv::imencode(extension, image, bytes));
        const std::optional<DeclaredSize> size = readDeclaredSize(readerOf(bytes));
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->width, 7);
        EXPECT_EQ(size->height, 5);
    }
}

TEST(ImageHeader, OtherOrCutHeadersDeclareNothing)
{
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(cv::imencode(".jpg", cv::Mat(5, 7, CV_8UC1, cv::Scalar(9)), bytes));
    // A JPEG states its size in the frame header, which comes after the opening segments and is
    // not reached within 20 bytes.
    const std::vector<unsigned char> cutJpeg(bytes.begin(), bytes.begin() + 20);
    const std::vector<unsigned char> png = pngHeaderOnly(8);
    // The width fills bytes 16 to 19 and the height bytes 20 to 23, so this cut keeps the width
    // and loses the height.
    const std::vector<unsigned char> cutPng(png.begin(), png.begin() + 20);
    const std::string commentedPgm = "P5\n# made by hand\n7 5\n255\n";
    const std::vector<unsigned char> pgm(commentedPgm.begin(), commentedPgm.end());
    // The complete PGM is checked first, so that the failure of the cut one cannot be blamed on
    // the comment line.
    const std::optional<DeclaredSize> pgmSize = readDeclaredSize(readerOf(pgm));
    ASSERT_TRUE(pgmSize.has_value());
    EXPECT_EQ(pgmSize->width, 7);
    EXPECT_EQ(pgmSize->height, 5);
    // The first two lines take 18 bytes, so 20 bytes end after "7 ", with the height missing.
    const std::vector<unsigned char> cutPgm(pgm.begin(), pgm.begin() + 20);
    const std::string gif = "GIF89a";
    for (const auto& header :
         {cutJpeg, cutPng, cutPgm, std::vector<unsigned char>(gif.begin(), gif.end()), std::vector<unsigned char>{}})
        EXPECT_FALSE(readDeclaredSize(readerOf(header)).has_value());
}

TEST(ImageHeader, ImageOverThePixelLimitIsRefusedUndecoded)
{
    const auto dir = scratchRoot() / "header";
    std::filesystem::create_directories(dir);
    const auto path = dir / "huge.png";
    // 32000 * 32000 is 1,024,000,000 pixels, far over the limit of 1000 passed below.
    const std::vector<unsigned char> header = pngHeaderOnly(32000);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    const LoadedImage image = loadGreyImage(path, 1000);
    EXPECT_EQ(image.error, "image too large: 32000 x 32000 pixels, more than the limit of 1000 (--max-pixels)");
    // As a mask it is judged against the image's size.
    EXPECT_EQ(loadMask(path, cv::Size(8, 8)).error, "mask " + path.string() + ": size differs from the image");
}
