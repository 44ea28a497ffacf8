/*
 * Joins a model's files to the tasks that decode with them. Construction starts the load,
 * isAvailable looks at the files afresh on each call, and each task shares ownership of the one
 * decoder, so a task may outlive its recogniser.
 */
#include "platform/linux/pocketsphinx_recognizer.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/linux/pocketsphinx_model.h"
#include "platform/linux/pocketsphinx_request.h"
#include "platform/linux/pocketsphinx_task.h"

namespace vornic {
namespace {

bool readable(const std::filesystem::path& path) {
  std::error_code error;
  // The error code overload reports trouble as false instead of throwing, and the test turns away
  // directories, which can open as a stream on Linux.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

}  // namespace

// files copies the model before loaded moves from it; the declaration order in the header
// guarantees this.
PocketSphinxRecognizer::PocketSphinxRecognizer(SpeechModel model,
                                               const PocketSphinxOptions& options)
    : files(model),
      loaded(std::make_shared<PocketSphinxModel>(std::move(model), options.decoderSettings)),
      maxUtteranceSeconds(options.maxUtteranceSeconds) {}

PocketSphinxRecognizer::~PocketSphinxRecognizer() = default;

bool PocketSphinxRecognizer::isAvailable() const {
  return readable(files.acousticModel / "mdef") && readable(files.languageModel) &&
         readable(files.dictionary);
}

std::unique_ptr<RecognitionTask> PocketSphinxRecognizer::recognitionTask(
    std::shared_ptr<RecognitionRequest> request, RecognitionResultHandler handler) {
  // Requests come from the same service; anything else makes the task fail.
  return std::make_unique<PocketSphinxTask>(
      loaded, std::dynamic_pointer_cast<PocketSphinxRequest>(std::move(request)),
      std::move(handler), maxUtteranceSeconds);
}

}  // namespace vornic
