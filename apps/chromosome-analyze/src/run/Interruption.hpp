#pragma once

namespace chromosome_analyze {

/// From now on SIGINT and SIGTERM ask the run to stop instead of killing the program; a second
/// one kills it as usual. A signal that was ignored when the program started stays ignored.
void stopOnSignals();

/// The signal that asked the run to stop, or 0.
int stopSignal();

/// Asks the run to stop as that signal would (for tests).
void requestStop(int signal);

} // namespace chromosome_analyze
