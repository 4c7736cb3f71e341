// tastolin-cw --tastlog FILE [--soll TEXT] [--json]: decodes a key log (against
// the text to be sent, from --soll or the log's header) and prints the judge's
// report.
#pragma once

namespace tastolin {

// True when the arguments ask for a key log to be judged.
bool TastlogVerlangt(int argc, const char* const* argv);

// Prints the decoded text and the report (or one JSON object); returns the
// exit code: 0, 1 when the file cannot be read, 2 for a malformed log or
// wrong arguments.
int TastlogAusfuehren(int argc, const char* const* argv);

}  // namespace tastolin
