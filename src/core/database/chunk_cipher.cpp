/*
 * Implements ChunkCipher with two authenticated ciphers: AES-256-GCM through an OpenSSL context
 * that is set up once per object, and XChaCha20-Poly1305 through libsodium. Both take the chunk's
 * index as the nonce and a single byte saying whether the chunk is the last one as associated
 * data. A sealed chunk is the ciphertext followed by a 16-byte tag. The key is held by reference,
 * so it must outlive the object.
 */
#include "database/chunk_cipher.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <array>
#include <new>

namespace lexora {
namespace {

// These checks tie the class's TagSize and KeySize to libsodium's sizes at compile time.
static_assert(crypto_aead_xchacha20poly1305_ietf_ABYTES == ChunkCipher::TagSize);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == ChunkCipher::KeySize);

// 12 bytes is the GCM nonce size that OpenSSL uses by default.
constexpr int kAesNonceSize = 12;

// The chunk's index as the nonce's first eight bytes, the rest zero.
template<std::size_t Size>
std::array<unsigned char, Size> nonceOf(qint64 index)
{
    // The index is stored little-endian and the remaining bytes stay zero; for example, index 258
    // gives 02 01 00 00 ….
    std::array<unsigned char, Size> nonce{};
    for (int i = 0; i < 8; ++i)
        nonce[std::size_t(i)] = static_cast<unsigned char>(quint64(index) >> (8 * i));
    return nonce;
}

const unsigned char *bytesOf(const char *data)
{
    return reinterpret_cast<const unsigned char *>(data);
}

unsigned char *bytesOf(char *data)
{
    return reinterpret_cast<unsigned char *>(data);
}

} // namespace

// OpenSSL's AES-256-GCM, which uses AES-NI where there is one and runs in software elsewhere:
// a file written on one processor opens on any other. The key schedule is made once per object.
struct ChunkCipher::Aes {
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();

    Aes(const SecretBytes &key, bool sealing)
    {
        // The key is set here without a nonce, which run supplies for each chunk; any failure to
        // set up the context is reported as std::bad_alloc.
        if (!context
            || EVP_CipherInit_ex(context, EVP_aes_256_gcm(), nullptr, key.data(), nullptr, sealing ? 1 : 0) != 1)
            throw std::bad_alloc();
    }
    ~Aes() { EVP_CIPHER_CTX_free(context); } // wipes the key schedule

    // Runs the cipher over one chunk; false when OpenSSL refuses (for opening: not authentic).
    bool run(qint64 index, bool last, const unsigned char *in, int size, unsigned char *out,
             unsigned char *tag, bool sealing)
    {
        const auto nonce = nonceOf<kAesNonceSize>(index);
        const unsigned char flag = last ? 1 : 0;
        int length = 0;
        // Passing nullptr for cipher and key and -1 for the direction keeps the key schedule and
        // only sets the new nonce. The update with a null output feeds the flag byte as associated
        // data.
        if (EVP_CipherInit_ex(context, nullptr, nullptr, nullptr, nonce.data(), -1) != 1
            || EVP_CipherUpdate(context, nullptr, &length, &flag, 1) != 1
            || EVP_CipherUpdate(context, out, &length, in, size) != 1)
            return false;
        // When opening, the expected tag must be set before the final step, which fails if it does
        // not match.
        if (!sealing && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, int(TagSize), tag) != 1)
            return false;
        if (EVP_CipherFinal_ex(context, out + length, &length) != 1)
            return false;
        // When sealing, the tag is read only after the final step and written to tag, which points
        // just past the ciphertext.
        return !sealing || EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, int(TagSize), tag) == 1;
    }
};

ChunkCipher::Kind ChunkCipher::fastest()
{
    ensureSodium();
    // libsodium's check for hardware AES-GCM support decides the choice, even though the AES work
    // itself is done by OpenSSL; ensureSodium runs first so the check can be made.
    return crypto_aead_aes256gcm_is_available() ? Kind::Aes256Gcm : Kind::XChaCha20Poly1305;
}

bool ChunkCipher::known(std::uint8_t kind)
{
    // Only the two enumerator values are accepted; for example, 0 or 3 gives false.
    return kind == std::uint8_t(Kind::Aes256Gcm) || kind == std::uint8_t(Kind::XChaCha20Poly1305);
}

// The AES context is created only for AES-256-GCM; XChaCha20-Poly1305 uses the referenced key on
// every call.
ChunkCipher::ChunkCipher(Kind kind, const SecretBytes &key, bool sealing)
    : m_kind(kind), m_key(key),
      m_aes(kind == Kind::Aes256Gcm ? std::make_unique<Aes>(key, sealing) : nullptr)
{
}

ChunkCipher::~ChunkCipher() = default;

bool ChunkCipher::seal(qint64 index, bool last, const char *plain, qint64 size, char *out)
{
    if (m_aes)
        return m_aes->run(index, last, bytesOf(plain), int(size), bytesOf(out), bytesOf(out + size), true);
    const unsigned char flag = last ? 1 : 0;
    const auto nonce = nonceOf<crypto_aead_xchacha20poly1305_ietf_NPUBBYTES>(index);
    // libsodium writes the ciphertext and the tag together, size + TagSize bytes in all.
    return crypto_aead_xchacha20poly1305_ietf_encrypt(bytesOf(out), nullptr, bytesOf(plain), std::size_t(size),
                                                      &flag, 1, nullptr, nonce.data(), m_key.data())
           == 0;
}

bool ChunkCipher::open(qint64 index, bool last, const char *sealed, qint64 size, char *plain)
{
    // A chunk shorter than the tag cannot be authentic.
    if (size < TagSize)
        return false;
    const unsigned char flag = last ? 1 : 0;
    if (m_aes) {
        // OpenSSL wants the tag writable, though it only reads it.
        std::array<unsigned char, TagSize> tag;
        std::copy_n(bytesOf(sealed + size - TagSize), TagSize, tag.begin());
        // The ciphertext is everything before the tag at the end of the chunk.
        return m_aes->run(index, last, bytesOf(sealed), int(size - TagSize), bytesOf(plain), tag.data(), false);
    }
    const auto nonce = nonceOf<crypto_aead_xchacha20poly1305_ietf_NPUBBYTES>(index);
    // libsodium takes the whole chunk including the tag and checks the tag itself.
    return crypto_aead_xchacha20poly1305_ietf_decrypt(bytesOf(plain), nullptr, nullptr, bytesOf(sealed),
                                                      std::size_t(size), &flag, 1, nonce.data(),
                                                      m_key.data())
           == 0;
}

} // namespace lexora
