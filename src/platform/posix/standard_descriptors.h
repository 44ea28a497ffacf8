// The three standard descriptors at start-up.
#pragma once

namespace vornic {

// Opens /dev/null on any of descriptors 0, 1 and 2 that the host left closed, before anything
// else can open a file: otherwise the first file or socket a library opens would become our
// standard input or output. A closed standard input then reads as its end.
void openClosedStandardStreams();

}  // namespace vornic
