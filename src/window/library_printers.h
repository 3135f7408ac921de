#pragma once
// The error printers of SDL and of the libraries it loads, which write on standard error.

namespace astable {

// Silences SDL's log and the error printers of ALSA and of Wayland's client library: a missing
// sound card or display is not the user's fault to read about line by line. The window says what
// stops it once, in its own words (reportFailure), and rings with a flash where no sound plays.
void silenceLibraryPrinters();

}  // namespace astable
