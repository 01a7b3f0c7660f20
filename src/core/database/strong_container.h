#pragma once

#include "database/chunk_cipher.h"
#include "support/chunk_queue.h"
#include "support/secret_bytes.h"

#include <QByteArrayView>
#include <QFile>
#include <QIODevice>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace lexora {

// The strongly encrypted database file: a header naming the key derivation (Argon2id, its cost
// and salt) and the plain database bytes in authenticated chunks. Version 1 chains the chunks
// as an XChaCha20-Poly1305 secret stream, which one processor must decrypt in order; version 2,
// which every save writes, seals each chunk on its own (AES-256-GCM or XChaCha20-Poly1305), so
// that all processors share the work. The layout is described in docs/strong-encryption.md.
namespace strong {

constexpr std::array<std::uint8_t, 8> Magic = {0x89, 'L', 'X', 'S', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr quint16 StreamVersion = 1;
constexpr quint16 Version = 2;
constexpr qint64 HeaderSize = 96;
constexpr int SaltSize = 16;

// Whether a file beginning with these bytes is meant as a strong container: it starts with the
// magic, or is a beginning of the magic cut short, or differs from the magic in one byte only.
// The last two are damaged containers, to be reported as such rather than as foreign files.
bool isContainer(QByteArrayView firstBytes);

} // namespace strong

// The cost of deriving the key from a password. A save uses the calibrated cost unless its
// caller passes another; a load uses what the file's header names.
struct KdfParams {
    quint32 opsLimit = 0;
    quint32 memLimitKiB = 0;
    // About half a second on the machine Lexora is developed on (two passes over 128 MiB).
    static KdfParams calibrated() { return {2, 128 * 1024}; }
    bool operator==(const KdfParams &) const = default;
};

struct StrongParams {
    KdfParams kdf = KdfParams::calibrated();
    // Plain bytes per chunk of the stream: large enough that handing chunks between the two
    // threads costs little beside the cipher, small enough that a few of them in flight are a
    // few megabytes.
    quint32 chunkSize = 1024 * 1024;
    ChunkCipher::Kind cipher = ChunkCipher::fastest();
};

// The keys derived from one password with one salt and cost. The open database keeps the last
// one, so that saving it again costs no new derivation; the keys sit in secure memory.
class StrongKey {
public:
    // Runs Argon2id; an empty salt means a fresh random one.
    static std::shared_ptr<const StrongKey> derive(const SecretBytes &password, const KdfParams &kdf,
                                                   QByteArrayView salt = {});
    // Whether this key was derived from password with this cost.
    bool fits(const SecretBytes &password, const KdfParams &kdf) const;

    const KdfParams &kdf() const { return m_kdf; }
    const std::array<std::uint8_t, strong::SaltSize> &salt() const { return m_salt; }
    const SecretBytes &streamKey() const { return m_streamKey; }
    const SecretBytes &checkKey() const { return m_checkKey; }

private:
    KdfParams m_kdf;
    std::array<std::uint8_t, strong::SaltSize> m_salt{};
    SecretBytes m_password;
    SecretBytes m_streamKey;
    SecretBytes m_checkKey;
};

// A container's header as read from a file.
struct StrongHeader {
    quint16 version = 0;
    ChunkCipher::Kind cipher = ChunkCipher::Kind::XChaCha20Poly1305; // version 2 only
    KdfParams kdf;
    std::array<std::uint8_t, strong::SaltSize> salt{};
    quint32 chunkSize = 0;
    std::array<char, strong::HeaderSize> bytes{};

    // The header at the device's start, or nothing when it is cut short, its checksum does not
    // match or it names a version, cost or chunk size this program does not take.
    static std::optional<StrongHeader> read(QIODevice &file);
    // Whether key belongs to the password the header was written with.
    bool admits(const StrongKey &key) const;
};

// Writes a version 2 container to out: the header when opened, then the bytes written to it in
// chunks; finish() writes the last chunk. The caller's thread fills the chunks and writes them
// to out in order while threads of its own, one per processor, encrypt them. A failed write of
// out fails this write or a later one, or finish().
class StrongWriter : public QIODevice {
public:
    StrongWriter(QIODevice &out, std::shared_ptr<const StrongKey> key, quint32 chunkSize,
                 ChunkCipher::Kind cipher);
    ~StrongWriter() override;
    bool open(OpenMode mode) override;
    // Writes the rest as the last chunk; false when out refused any chunk.
    bool finish();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    // Hands the chunk being filled to the workers and writes what they have encrypted; false
    // once out has refused a write.
    bool handOver(bool last);
    // Writes the next encrypted chunk to out (unless an earlier write failed) and frees it.
    void writeSealed(ChunkQueue::Chunk *chunk);
    // A worker: encrypts handed chunks until the queue closes.
    void encrypt(ChunkCipher &cipher);

    QIODevice &m_out;
    std::shared_ptr<const StrongKey> m_key;
    quint32 m_chunkSize;
    ChunkCipher::Kind m_cipher;
    SecretBytes m_fileKey;
    ChunkQueue m_queue; // stages: free, filled, sealed
    ChunkQueue::Chunk *m_pending = nullptr; // the chunk the caller's bytes go into
    std::vector<std::unique_ptr<ChunkCipher>> m_ciphers;
    std::vector<std::thread> m_workers;
    qint64 m_filled = 0;  // chunks handed to the workers
    qint64 m_written = 0; // chunks written to out
    bool m_lastWritten = false;
    bool m_failed = false;
};

// Reads the plain bytes of a container of either version from in, whose header has been read
// and admits key. Threads of its own (one for a version 1 stream, one per processor otherwise)
// read the encrypted chunks ahead from the file at their places, authenticate and decrypt them,
// while the caller's thread takes them in order; no chunk's bytes are handed out before it is
// authenticated. A chunk that fails, a missing last chunk or bytes after it make the read fail
// and damaged() true. Seeks go forward only; in's own position is left alone.
class StrongReader : public QIODevice {
public:
    StrongReader(QFile &in, const StrongHeader &header, std::shared_ptr<const StrongKey> key);
    ~StrongReader() override;
    bool open(OpenMode mode) override;
    // The plain size, as the container's size gives it (a damaged one shows when read).
    qint64 size() const override { return m_plainSize; }
    bool seek(qint64 position) override;

    // Authenticates the rest of the stream; true when the whole container is intact.
    bool drain();
    bool damaged() const { return m_damaged; }

protected:
    qint64 readData(char *data, qint64 size) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // A worker: takes the next chunk of the file into a free buffer, authenticates and decrypts
    // it, a damaged or unreadable one as a failure handed on in its place, until no chunk is
    // left or the queue closes. cipher is null for a version 1 stream.
    void decrypt(ChunkCipher *cipher);
    // Reads the sealed bytes of the chunk's place in the file; false when they cannot be read.
    bool readSealed(ChunkQueue::Chunk &chunk);
    // Decrypts a version 1 chunk, which must come in order, into its plain bytes: their size, or
    // -1 when they are damaged.
    qint64 openStreamed(ChunkQueue::Chunk &chunk);
    // Moves up to size bytes on, copying them into data unless it is null; the bytes moved.
    qint64 advance(char *data, qint64 size);
    void fail();

    struct Stream;
    QFile &m_in;
    const StrongHeader &m_header;
    std::shared_ptr<const StrongKey> m_key;
    std::unique_ptr<Stream> m_stream; // version 1
    SecretBytes m_fileKey;            // version 2
    qint64 m_tagSize;
    qint64 m_bodySize;   // the file's bytes after the header
    qint64 m_chunkCount; // the chunks they make, the last one possibly short
    ChunkQueue m_queue; // stages: free, decrypted
    std::vector<std::unique_ptr<ChunkCipher>> m_ciphers;
    std::vector<std::thread> m_workers;
    std::atomic<qint64> m_taken{0}; // chunks the workers have taken on
    ChunkQueue::Chunk *m_current = nullptr; // the chunk being read out
    qint64 m_handed = 0;  // chunks taken for reading out
    qint64 m_plainPos = 0;
    qint64 m_plainSize = -1;
    bool m_final = false;
    bool m_damaged = false;
};

} // namespace lexora
