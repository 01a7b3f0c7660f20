#pragma once

#include "support/secret_bytes.h"

#include <QtGlobal>

#include <cstdint>
#include <memory>

namespace lexora {

// The authenticated encryption of one chunk of a version 2 strong container. Chunks are sealed
// independently, so that every processor can work on one: the nonce is the chunk's index (the
// key is unique to the file, see fileKey), and the associated data says whether the chunk is
// the last one, so that reordered, cut or spliced chunks fail to open. One object per thread.
class ChunkCipher {
public:
    enum class Kind : std::uint8_t { Aes256Gcm = 1, XChaCha20Poly1305 = 2 };
    static constexpr qint64 TagSize = 16;
    static constexpr int KeySize = 32;

    // AES-256-GCM where the processor has instructions for it, XChaCha20-Poly1305 otherwise.
    static Kind fastest();
    static bool known(std::uint8_t kind);

    ChunkCipher(Kind kind, const SecretBytes &key, bool sealing);
    ~ChunkCipher();
    ChunkCipher(const ChunkCipher &) = delete;
    ChunkCipher &operator=(const ChunkCipher &) = delete;

    // Writes size + TagSize bytes to out; false when the cipher failed (it does not, short of
    // memory).
    bool seal(qint64 index, bool last, const char *plain, qint64 size, char *out);
    // Writes size - TagSize bytes to plain; false when the chunk is not authentic. The bytes
    // written are meaningless then.
    bool open(qint64 index, bool last, const char *sealed, qint64 size, char *plain);

private:
    struct Aes;
    Kind m_kind;
    const SecretBytes &m_key;
    std::unique_ptr<Aes> m_aes;
};

} // namespace lexora
