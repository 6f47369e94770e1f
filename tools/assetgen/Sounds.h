#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 22050;

bool isSoundKind(const std::string& kind);
std::vector<std::string> soundKinds();

// Mono samples in -1..1 for a sound kind. `pitch` 0 lets the name choose one; `seed` varies the details.
std::vector<float> synthesize(const std::string& kind, int variant, int durationMs, int pitch, uint32_t seed);

// Writers by container; each returns false with a message on failure.
bool writeWav(const std::string& path, const std::vector<float>& samples, std::string& error);
bool writeMp3(const std::string& path, const std::vector<float>& samples, std::string& error);
bool writeOgg(const std::string& path, const std::vector<float>& samples, uint32_t serial,
              std::string& error);

} // namespace assetgen
