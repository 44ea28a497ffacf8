// vornic-speech: speech to text for a host application.
//   vornic-speech <language-tag>
// Events on standard output, "stop" or end of input on standard input.
#include "platform/backend.h"
#include "shell/entry.h"

int main(int argc, char** argv) { vornic::runHelperProcess(vornic::composePlatform(), argc, argv); }
