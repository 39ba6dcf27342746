// The text mirror of an environment image: one line per variable, the name,
// a blank, the value.
#ifndef PLATFORM_ENVTOOL_TEXT_MIRROR_H_
#define PLATFORM_ENVTOOL_TEXT_MIRROR_H_

#include <string>

#include "envimage/env_image.h"

namespace envtool {

// The mirror's text. Entries without '=' and entries holding a line break,
// which no line could carry, are left out and counted in `skipped`.
std::string MirrorText(const envimage::EnvVars& vars, int* skipped);

// Puts `content` at `path` so that readers see the old or the new text,
// never part of it: through a temporary file renamed over a regular file (or
// a missing one); anything else (a terminal, a pipe) is written directly.
bool WriteMirror(const std::string& path, const std::string& content);

}  // namespace envtool

#endif  // PLATFORM_ENVTOOL_TEXT_MIRROR_H_
