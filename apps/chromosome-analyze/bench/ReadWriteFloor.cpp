// read-write-floor: the least any per-image program does. Reads every image of the input
// folders and writes one colour PNG of its size with OpenCV's default settings, on the given
// number of threads, so that the program's time can be set against it.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// Takes only files directly in each folder whose extension is exactly .png in lower case. A folder
// that cannot be opened throws. Sorting makes the order independent of how the file system lists
// entries.
std::vector<std::filesystem::path> imagesIn(const std::vector<std::string>& folders)
{
    std::vector<std::filesystem::path> images;
    for (const std::string& folder : folders)
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".png")
                images.push_back(entry.path());
    std::sort(images.begin(), images.end());
    return images;
}

// False when the image cannot be read or the copy cannot be written.
bool readAndWrite(const std::filesystem::path& image, const std::filesystem::path& outDir)
{
    const cv::Mat read = cv::imread(image.string(), cv::IMREAD_UNCHANGED);
    if (read.empty())
        return false;
    cv::Mat colour;
    // Grey pictures get three equal channels and pictures with alpha lose it, so a colour PNG is
    // written either way.
    cv::cvtColor(read, colour, read.channels() == 1 ? cv::COLOR_GRAY2BGR : cv::COLOR_BGRA2BGR);
    return cv::imwrite((outDir / (image.stem().string() + "-floor.png")).string(), colour);
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Reads each image and writes one colour PNG of its size"};
    std::vector<std::string> folders;
    std::string outDir;
    unsigned jobs = 1;
    app.add_option("folders", folders, "Folders of PNG images")->required();
    app.add_option("--out", outDir, "Output folder")->required();
    app.add_option("--jobs", jobs, "Images at once")->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);

    const std::vector<std::filesystem::path> images = imagesIn(folders);
    std::filesystem::create_directories(outDir);
    // With several images at once, OpenCV's own threads would compete with the workers.
    if (jobs > 1)
        cv::setNumThreads(1);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        // The atomic increment gives each index to one thread only, and a thread stops at its
        // first index past the end. After a failure the other images are still done.
        for (std::size_t i = next++; i < images.size(); i = next++)
            if (!readAndWrite(images[i], outDir))
                failed = true;
    };
    std::vector<std::thread> pool;
    // No more threads than images: 8 jobs for 3 images start 3, and no images start none.
    for (unsigned t = 0; t < std::min<std::size_t>(jobs, images.size()); ++t)
        pool.emplace_back(work);
    // All workers must have ended before `failed` decides the exit code.
    for (std::thread& thread : pool)
        thread.join();
    return failed ? 1 : 0;
}
