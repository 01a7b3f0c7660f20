/*
 * Builds an encrypted container by hand with libsodium. It writes a 40-byte header of magic,
 * format fields, KDF parameters, salt and chunk size, then the secretstream header and two 16-byte
 * BLAKE2b hashes, then the plaintext sealed in chunks. StrongKey::derive supplies the salt, the
 * stream key and the check key, so the header carries the same salt the key came from.
 */
#include "support/stream_container.h"

#include <sodium.h>

namespace lexora::test {
namespace {

// Little-endian: byte i gets bits 8i to 8i+7, so put(header, 36, 0x01020304, 4) writes 04 03 02
// 01.
void put(QByteArray &header, int at, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        header[at + i] = char(value >> (8 * i));
}

QByteArray hashed(const QByteArray &bytes, const SecretBytes *key)
{
    QByteArray out(16, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(out.data()), 16,
                       reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()),
                       key ? key->data() : nullptr, key ? std::size_t(key->size()) : 0);
    return out;
}

} // namespace

QByteArray streamContainer(const QByteArray &plain, const QByteArray &password, const KdfParams &kdf,
                           quint32 chunkSize)
{
    const auto key = StrongKey::derive(SecretBytes(password), kdf);
    QByteArray header(40, '\0');
    for (std::size_t i = 0; i < strong::Magic.size(); ++i)
        header[qsizetype(i)] = char(strong::Magic[i]);
    put(header, 8, 1, 2);
    header[10] = 1; // Argon2id v1.3
    put(header, 12, kdf.opsLimit, 4);
    put(header, 16, kdf.memLimitKiB, 4);
    for (std::size_t i = 0; i < key->salt().size(); ++i)
        header[20 + qsizetype(i)] = char(key->salt()[i]);
    put(header, 36, chunkSize, 4);
    crypto_secretstream_xchacha20poly1305_state state;
    header.resize(40 + crypto_secretstream_xchacha20poly1305_HEADERBYTES);
    crypto_secretstream_xchacha20poly1305_init_push(&state, reinterpret_cast<unsigned char *>(header.data() + 40),
                                                    key->streamKey().data());
    // The first hash is keyed with the check key and covers the 40 bytes plus the stream header.
    // The second is unkeyed and also covers the first hash. The header ends up 40 + HEADERBYTES +
    // 32 bytes long.
    header += hashed(header, &key->checkKey());
    header += hashed(header, nullptr);

    QByteArray file = header;
    qsizetype at = 0;
    // Because this is a do-while, an empty plain still yields one chunk: its size is 0 and last is
    // true, so the file ends with one FINAL chunk of ABYTES bytes.
    do {
        const qsizetype size = std::min<qsizetype>(chunkSize, plain.size() - at);
        const bool last = at + size == plain.size();
        QByteArray sealed(size + crypto_secretstream_xchacha20poly1305_ABYTES, '\0');
        // Only the first chunk authenticates the whole header as additional data. For 10 plain
        // bytes with chunkSize 4, the chunks are 4, 4 and 2 bytes, and only the last one is tagged
        // FINAL.
        crypto_secretstream_xchacha20poly1305_push(
            &state, reinterpret_cast<unsigned char *>(sealed.data()), nullptr,
            reinterpret_cast<const unsigned char *>(plain.constData() + at), std::size_t(size),
            at == 0 ? reinterpret_cast<const unsigned char *>(header.constData()) : nullptr,
            at == 0 ? std::size_t(header.size()) : 0,
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
        file += sealed;
        at += size;
    } while (at < plain.size());
    return file;
}

} // namespace lexora::test
