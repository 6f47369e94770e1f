/*
 * Reads asset files and passes their bytes through one in-place XOR step, which both scrambles and
 * restores them.
 */
#include "utils/SecretUtility.h"

#include "engine/platform/FileUtils.h"

namespace {
const uint32_t kKey[5] = {0x5A3C96E1u, 0x0F1E2D3Cu, 0xC3A55A7Eu, 0x81422418u, 0x6B9D2F47u};
} // namespace

void SecretUtility::transform(std::vector<uint8_t>& bytes) {
    // The length stays the same and an empty buffer is left as it is. Index 7 uses key entry 2,
    // since 7 % 5 is 2.
    for (size_t p = 0; p < bytes.size(); ++p)
        bytes[p] ^= static_cast<uint8_t>(kKey[p % 5] & 0xFF);
}

std::vector<uint8_t> SecretUtility::encryptFile(const std::string& path) {
    std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    transform(bytes);
    return bytes;
}

std::vector<uint8_t> SecretUtility::decryptFile(const std::string& path) {
    return encryptFile(path);
}
