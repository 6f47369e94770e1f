#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Byte scrambler for table files: every byte exclusive-or'ed with the low byte of a five-entry key,
// chosen by its position. The operation is its own inverse.
class SecretUtility {
public:
    // Reads the whole file through the asset search paths and returns its bytes transformed; empty when
    // the file gave none.
    static std::vector<uint8_t> encryptFile(const std::string& path);
    static std::vector<uint8_t> decryptFile(const std::string& path);
    static void transform(std::vector<uint8_t>& bytes);
};
