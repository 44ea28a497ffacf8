// vornic-speech-untuned: the real helper in every respect but that it decodes with the library's
// own settings in place of tuning::liveDecoderSettings (platform/linux/tuning.h). bench/run runs
// it beside the real one, so that a live comparison measures what those settings change.
#include "platform/linux/backend.h"
#include "shell/entry.h"

int main(int argc, char** argv) {
  vornic::runHelperProcess(vornic::composeLinuxPlatform({.decoderSettings = ""}), argc, argv);
}
