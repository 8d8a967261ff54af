/*
 * Keeps the progress bar and the failure lines apart on one stream: both take the lock, and a
 * failure wipes an unfinished bar, which the next progress() draws again.
 */
#include "run/Console.hpp"

#include <algorithm>

namespace chromosome_analyze {

namespace {

constexpr int kProgressBarWidth = 30;
// "[" + bar + "] " + "done/total images": wide enough for any count a run holds.
constexpr std::size_t kBarLineWidth = kProgressBarWidth + 40;

} // namespace

Console::Console(std::ostream& errors, bool progressBar) : errors(errors), progressBar(progressBar) {}

void Console::progress(std::size_t done, std::size_t total)
{
    if (!progressBar)
        return;
    const std::lock_guard<std::mutex> guard(lock);
    // At least 1 as divisor avoids dividing by zero. 5 of 20 images fill 30 * 5 / 20 = 7 cells;
    // `done` must not exceed `total`, or the padding below would be negative.
    const auto filled = static_cast<int>(kProgressBarWidth * done / std::max<std::size_t>(total, 1));
    errors << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
           << std::string(static_cast<std::size_t>(kProgressBarWidth - filled), ' ') << "] " << done << "/" << total
           << " images";
    barShown = done != total;
    if (!barShown)
        errors << "\n";
    errors << std::flush;
}

void Console::failure(const std::string& file, const std::string& reason)
{
    const std::lock_guard<std::mutex> guard(lock);
    clearBar();
    errors << file << ": " << reason << "\n" << std::flush;
}

// The caller must hold the lock, since this reads and changes barShown.
void Console::clearBar()
{
    if (barShown)
        errors << "\r" << std::string(kBarLineWidth, ' ') << "\r";
    barShown = false;
}

} // namespace chromosome_analyze
