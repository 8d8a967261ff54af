#pragma once

#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>

namespace chromosome_analyze {

/// What a run shows on the terminal while it goes: one line per failed image and, on a
/// terminal, a progress bar that the lines do not break into. Safe to call from any worker.
class Console {
public:
    /// Writes to `errors`; draws the progress bar only when `progressBar`.
    Console(std::ostream& errors, bool progressBar);

    /// Redraws the progress bar (when drawn) for `done` of `total` images.
    void progress(std::size_t done, std::size_t total);

    /// Writes "file: reason" on a line of its own.
    void failure(const std::string& file, const std::string& reason);

private:
    void clearBar();

    std::ostream& errors;
    const bool progressBar;
    bool barShown = false;
    std::mutex lock;
};

} // namespace chromosome_analyze
