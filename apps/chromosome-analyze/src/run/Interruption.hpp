#pragma once

#include <atomic>

namespace chromosome_analyze {

/// From now on SIGINT and SIGTERM ask the run to stop instead of killing the program; a second
/// one kills it as usual. A signal that was ignored when the program started stays ignored.
void stopOnSignals();

/// The signal that asked the run to stop, or 0.
int stopSignal();

/// Asks the run to stop as that signal would (for tests); 0 withdraws the request.
void requestStop(int signal);

/// True from the signal on: the analyses' stop flag (AnalysisSettings::stop), so that an image
/// under way is given up at once.
const std::atomic<bool>& stopFlag();

} // namespace chromosome_analyze
