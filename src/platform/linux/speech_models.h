// Discovery of the PocketSphinx models installed on this machine, one per locale.
//
// Layout of a model root (Debian's pocketsphinx-en-us package installs the first one):
//
//   <root>/en-us/                  one folder per locale; its name is the locale identifier
//   <root>/en-us/en-us/mdef        acoustic model: a subfolder holding mdef (and means,
//                                  variances, ...); the subfolder named like the locale wins,
//                                  else the first in name order
//   <root>/en-us/en-us.lm.bin      language model: <locale>.lm.bin, else <locale>.lm, else
//                                  <locale>.lm.DMP; else the first file in name order ending in
//                                  .lm.bin, then .lm, then .lm.DMP, skipping phone models
//                                  (names ending in -phone, such as en-us-phone.lm.bin)
//   <root>/en-us/cmudict-en-us.dict   dictionary: <locale>.dict, else the first file in name
//                                  order ending in .dict, else in .dic
//
// A folder that lacks any of the three is not a model, nor one whose dictionary has no word or is
// not UTF-8 (dictionary_check.h). An acoustic-model folder named like the locale that cannot be
// searched still counts, so that its model is offered and found unavailable. To add a language,
// drop its folder, e.g. <root>/fr-fr/ with fr-fr/mdef..., fr-fr.lm.bin and fr.dict, next to en-us.
// Names are compared byte by byte; hidden folders (leading dot) are skipped.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vornic {

struct SpeechModel {
  std::string identifier;               // the locale folder's name, e.g. en-us
  std::filesystem::path acousticModel;  // a folder
  std::filesystem::path languageModel;
  std::filesystem::path dictionary;
};

// The complete models under root, in identifier order; none when root is not a readable folder.
std::vector<SpeechModel> findSpeechModels(const std::filesystem::path& root);

// VORNIC_MODEL_DIR when set and not empty, else Debian's /usr/share/pocketsphinx/model (the
// build's VORNIC_MODEL_ROOT).
std::filesystem::path defaultModelRoot();

}  // namespace vornic
