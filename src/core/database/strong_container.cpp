#include "database/strong_container.h"

#include "support/error.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include <cerrno>
#include <unistd.h>

namespace lexora {
namespace {

constexpr qint64 kStreamAuthBytes = crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr int kStreamHeaderSize = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr int kKeySize = 32;
constexpr int kCheckSize = 16;
constexpr std::uint8_t kArgon2id13 = 1;
// Subkeys of the derived key: one encrypts the stream, one proves the password.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "LexoraDB";
constexpr std::uint64_t kStreamKeyId = 1;
constexpr std::uint64_t kCheckKeyId = 2;

// Where the header's fields lie.
constexpr int kVersionAt = 8;
constexpr int kAlgorithmAt = 10;
constexpr int kCipherAt = 11; // version 1: reserved, 0
constexpr int kOpsAt = 12;
constexpr int kMemAt = 16;
constexpr int kSaltAt = 20;
constexpr int kChunkAt = 36;
constexpr int kStreamHeaderAt = 40; // version 2: the file nonce
constexpr int kKeyCheckAt = kStreamHeaderAt + kStreamHeaderSize;
constexpr int kChecksumAt = kKeyCheckAt + kCheckSize;
static_assert(kChecksumAt + kCheckSize == strong::HeaderSize);
static_assert(crypto_pwhash_SALTBYTES == strong::SaltSize);
static_assert(crypto_kdf_KEYBYTES == kKeySize);
static_assert(crypto_secretstream_xchacha20poly1305_KEYBYTES == kKeySize);
static_assert(ChunkCipher::KeySize == kKeySize);

// What a load takes, so that a file cannot make it spend unbounded memory or time.
constexpr quint32 kMaxOps = 32;
constexpr quint32 kMaxMemKiB = 1024 * 1024;
constexpr quint32 kMinChunk = 16;
constexpr quint32 kMaxChunk = 16 * 1024 * 1024;

void putLittleEndian(char *at, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = char(value >> (8 * i));
}

quint32 takeLittleEndian(const char *at, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= quint32(std::uint8_t(at[i])) << (8 * i);
    return value;
}

const std::uint8_t *bytesOf(const char *data)
{
    return reinterpret_cast<const std::uint8_t *>(data);
}

// A keyed (key not null) or plain BLAKE2b digest of the header's first length bytes.
void digest(const char *header, int length, const SecretBytes *key, char *out)
{
    crypto_generichash(reinterpret_cast<std::uint8_t *>(out), kCheckSize, bytesOf(header),
                       std::size_t(length), key ? key->data() : nullptr,
                       key ? std::size_t(key->size()) : 0);
}

// The key of a version 2 file's chunks: the stream key hashed with the header's first bytes,
// which hold the random file nonce. Every file has a key of its own, so the chunk's index is
// nonce enough, and a header changed or taken from another file gives keys that open nothing.
SecretBytes fileKey(const StrongKey &key, const char *header)
{
    SecretBytes fileKey = SecretBytes::zeroed(kKeySize);
    crypto_generichash(fileKey.data(), kKeySize, bytesOf(header), kKeyCheckAt, key.streamKey().data(),
                       std::size_t(key.streamKey().size()));
    return fileKey;
}

qint64 tagSize(quint16 version)
{
    return version == strong::StreamVersion ? kStreamAuthBytes : ChunkCipher::TagSize;
}

// The worker threads of a container: one per processor, as many as could be started.
int workersWanted()
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}

bool readFully(QIODevice &device, char *data, qint64 size)
{
    while (size > 0) {
        const qint64 n = device.read(data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

bool strong::isContainer(QByteArrayView firstBytes)
{
    if (firstBytes.isEmpty())
        return false;
    const qsizetype n = std::min<qsizetype>(firstBytes.size(), qsizetype(Magic.size()));
    int differing = 0;
    for (qsizetype i = 0; i < n; ++i)
        differing += std::uint8_t(firstBytes[i]) != Magic[std::size_t(i)];
    return differing == 0 || (n == qsizetype(Magic.size()) && differing == 1);
}

std::shared_ptr<const StrongKey> StrongKey::derive(const SecretBytes &password, const KdfParams &kdf,
                                                   QByteArrayView salt)
{
    ensureSodium();
    auto key = std::make_shared<StrongKey>();
    key->m_kdf = kdf;
    key->m_password = password;
    if (salt.size() == strong::SaltSize)
        std::memcpy(key->m_salt.data(), salt.data(), key->m_salt.size());
    else
        randombytes_buf(key->m_salt.data(), key->m_salt.size());
    SecretBytes master = SecretBytes::zeroed(kKeySize);
    if (crypto_pwhash(master.data(), kKeySize, reinterpret_cast<const char *>(password.data()),
                      std::size_t(password.size()), key->m_salt.data(), kdf.opsLimit,
                      std::size_t(kdf.memLimitKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw Error(Error::Kind::IoError, QStringLiteral("Für die Schlüsselableitung der Verschlüsselung reicht der "
                                   "Arbeitsspeicher nicht (%1 MB).")
                        .arg(kdf.memLimitKiB / 1024));
    key->m_streamKey = SecretBytes::zeroed(kKeySize);
    key->m_checkKey = SecretBytes::zeroed(kKeySize);
    crypto_kdf_derive_from_key(key->m_streamKey.data(), kKeySize, kStreamKeyId, kKdfContext,
                               master.data());
    crypto_kdf_derive_from_key(key->m_checkKey.data(), kKeySize, kCheckKeyId, kKdfContext,
                               master.data());
    return key;
}

bool StrongKey::fits(const SecretBytes &password, const KdfParams &kdf) const
{
    return m_kdf == kdf && m_password == password;
}

std::optional<StrongHeader> StrongHeader::read(QIODevice &file)
{
    StrongHeader header;
    char *b = header.bytes.data();
    if (!readFully(file, b, strong::HeaderSize))
        return std::nullopt;
    char sum[kCheckSize];
    digest(b, kChecksumAt, nullptr, sum);
    header.version = quint16(takeLittleEndian(b + kVersionAt, 2));
    const std::uint8_t cipher = std::uint8_t(b[kCipherAt]);
    if (std::memcmp(b, strong::Magic.data(), strong::Magic.size()) != 0
        || std::memcmp(sum, b + kChecksumAt, kCheckSize) != 0
        || std::uint8_t(b[kAlgorithmAt]) != kArgon2id13
        || !(header.version == strong::StreamVersion ? cipher == 0
                                                     : header.version == strong::Version && ChunkCipher::known(cipher)))
        return std::nullopt;
    header.cipher = ChunkCipher::Kind(cipher);
    header.kdf = {takeLittleEndian(b + kOpsAt, 4), takeLittleEndian(b + kMemAt, 4)};
    header.chunkSize = takeLittleEndian(b + kChunkAt, 4);
    std::memcpy(header.salt.data(), b + kSaltAt, header.salt.size());
    if (header.kdf.opsLimit < crypto_pwhash_OPSLIMIT_MIN || header.kdf.opsLimit > kMaxOps
        || header.kdf.memLimitKiB < crypto_pwhash_MEMLIMIT_MIN / 1024
        || header.kdf.memLimitKiB > kMaxMemKiB || header.chunkSize < kMinChunk
        || header.chunkSize > kMaxChunk)
        return std::nullopt;
    return header;
}

bool StrongHeader::admits(const StrongKey &key) const
{
    char check[kCheckSize];
    digest(bytes.data(), kKeyCheckAt, &key.checkKey(), check);
    return sodium_memcmp(check, bytes.data() + kKeyCheckAt, kCheckSize) == 0;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Enough chunks in flight that no side waits for another while all keep pace, but no more than
// about eight megabytes of them unless the chunks are larger: a file's header names the chunk
// size.
int chunksInFlight(quint32 chunkSize)
{
    return int(std::clamp<quint32>((8u << 20) / chunkSize, quint32(workersWanted()) + 2, 16));
}

// The stages of a chunk on its way.
constexpr int kFree = 0;
constexpr int kFilled = 1;    // writing: plain bytes to encrypt
constexpr int kSealed = 2;    // writing: encrypted bytes to write
constexpr int kDecrypted = 1; // reading: plain bytes to hand out

// Starts up to wanted workers, each with a cipher of its own unless key is empty (a version 1
// stream); whether at least one runs. Fewer than wanted only make the work take longer.
bool startWorkers(ChunkCipher::Kind kind, const SecretBytes &key, bool sealing,
                  std::vector<std::unique_ptr<ChunkCipher>> &ciphers, std::vector<std::thread> &workers,
                  int wanted, const std::function<void(ChunkCipher *)> &work)
{
    try {
        while (int(workers.size()) < wanted) {
            ChunkCipher *cipher = nullptr;
            if (!key.isEmpty()) {
                ciphers.push_back(std::make_unique<ChunkCipher>(kind, key, sealing));
                cipher = ciphers.back().get();
            }
            workers.emplace_back(work, cipher);
        }
    } catch (const std::exception &) {
    }
    return !workers.empty();
}

void joinAll(ChunkQueue &queue, std::vector<std::thread> &workers)
{
    queue.close();
    for (std::thread &worker : workers)
        worker.join();
    workers.clear();
}

} // namespace

StrongWriter::StrongWriter(QIODevice &out, std::shared_ptr<const StrongKey> key, quint32 chunkSize,
                           ChunkCipher::Kind cipher)
    : m_out(out), m_key(std::move(key)), m_chunkSize(std::clamp(chunkSize, kMinChunk, kMaxChunk)),
      m_cipher(cipher),
      m_queue(chunksInFlight(m_chunkSize), 3, qsizetype(m_chunkSize), qsizetype(m_chunkSize) + ChunkCipher::TagSize)
{
}

StrongWriter::~StrongWriter()
{
    joinAll(m_queue, m_workers);
}

bool StrongWriter::open(OpenMode mode)
{
    char h[strong::HeaderSize] = {};
    std::memcpy(h, strong::Magic.data(), strong::Magic.size());
    putLittleEndian(h + kVersionAt, strong::Version, 2);
    h[kAlgorithmAt] = char(kArgon2id13);
    h[kCipherAt] = char(m_cipher);
    putLittleEndian(h + kOpsAt, m_key->kdf().opsLimit, 4);
    putLittleEndian(h + kMemAt, m_key->kdf().memLimitKiB, 4);
    std::memcpy(h + kSaltAt, m_key->salt().data(), m_key->salt().size());
    putLittleEndian(h + kChunkAt, m_chunkSize, 4);
    randombytes_buf(h + kStreamHeaderAt, kStreamHeaderSize);
    digest(h, kKeyCheckAt, &m_key->checkKey(), h + kKeyCheckAt);
    digest(h, kChecksumAt, nullptr, h + kChecksumAt);
    m_fileKey = fileKey(*m_key, h);
    if (!startWorkers(m_cipher, m_fileKey, true, m_ciphers, m_workers, workersWanted(),
                      [this](ChunkCipher *cipher) { encrypt(*cipher); })) {
        setErrorString(QStringLiteral("Für die Verschlüsselung kann kein Thread gestartet werden."));
        return false;
    }
    if (m_out.write(h, strong::HeaderSize) != strong::HeaderSize) {
        setErrorString(m_out.errorString());
        return false;
    }
    m_pending = m_queue.take(kFree);
    m_pending->plainSize = 0;
    return QIODevice::open(mode);
}

void StrongWriter::encrypt(ChunkCipher &cipher)
{
    while (ChunkQueue::Chunk *chunk = m_queue.take(kFilled)) {
        const bool sealed = cipher.seal(chunk->index, chunk->last, chunk->plain.constData(),
                                        chunk->plainSize, chunk->sealed.data());
        chunk->sealedSize = sealed ? chunk->plainSize + ChunkCipher::TagSize : -1;
        m_queue.put(kSealed, chunk);
    }
}

void StrongWriter::writeSealed(ChunkQueue::Chunk *chunk)
{
    ++m_written;
    m_lastWritten = chunk->last;
    if (!m_failed && chunk->sealedSize < 0) {
        m_failed = true;
        setErrorString(QStringLiteral("Die Verschlüsselung ist fehlgeschlagen."));
    }
    if (!m_failed && m_out.write(chunk->sealed.constData(), chunk->sealedSize) != chunk->sealedSize) {
        m_failed = true;
        setErrorString(m_out.errorString());
    }
    m_queue.put(kFree, chunk);
}

bool StrongWriter::handOver(bool last)
{
    m_pending->last = last;
    m_pending->index = m_filled++;
    m_queue.put(kFilled, std::exchange(m_pending, nullptr));
    // The chunks the workers have encrypted go out in order; when none is free, the next one
    // to write is waited for.
    while (ChunkQueue::Chunk *sealed = m_queue.tryTake(kSealed, m_written))
        writeSealed(sealed);
    if (!last) {
        while (!(m_pending = m_queue.tryTake(kFree)))
            writeSealed(m_queue.take(kSealed, m_written));
        m_pending->plainSize = 0;
    }
    return !m_failed;
}

qint64 StrongWriter::writeData(const char *data, qint64 size)
{
    // A full chunk is handed over only once more bytes follow it: the last chunk must say that
    // it is the last, and only finish() knows which one that is.
    const qint64 chunk = m_chunkSize;
    for (qint64 done = 0; done < size;) {
        if (m_pending->plainSize == chunk && !handOver(false))
            return -1;
        const qint64 take = std::min(size - done, chunk - m_pending->plainSize);
        std::memcpy(m_pending->plain.data() + m_pending->plainSize, data + done, std::size_t(take));
        m_pending->plainSize += take;
        done += take;
    }
    return size;
}

bool StrongWriter::finish()
{
    if (!m_pending)
        return false;
    handOver(true);
    while (!m_lastWritten)
        writeSealed(m_queue.take(kSealed, m_written));
    joinAll(m_queue, m_workers);
    return !m_failed;
}

// ---------------------------------------------------------------------------------------------

struct StrongReader::Stream {
    crypto_secretstream_xchacha20poly1305_state state;
};

StrongReader::StrongReader(QFile &in, const StrongHeader &header, std::shared_ptr<const StrongKey> key)
    : m_in(in), m_header(header), m_key(std::move(key)), m_tagSize(tagSize(header.version)),
      m_bodySize(std::max<qint64>(0, in.size() - strong::HeaderSize)),
      m_chunkCount((m_bodySize + qint64(header.chunkSize) + m_tagSize - 1) / (qint64(header.chunkSize) + m_tagSize)),
      m_queue(chunksInFlight(header.chunkSize), 2, qsizetype(header.chunkSize), qsizetype(header.chunkSize) + m_tagSize)
{
    // Every chunk but the last is full, so the container's size gives the plain size.
    const qint64 full = qint64(m_header.chunkSize) + m_tagSize;
    const qint64 rest = m_bodySize % full;
    m_plainSize = m_bodySize / full * qint64(m_header.chunkSize) + std::max<qint64>(0, rest - m_tagSize);
}

StrongReader::~StrongReader()
{
    joinAll(m_queue, m_workers);
    if (m_stream)
        sodium_memzero(m_stream.get(), sizeof(Stream));
}

bool StrongReader::open(OpenMode mode)
{
    const bool streamed = m_header.version == strong::StreamVersion;
    if (streamed) {
        m_stream = std::make_unique<Stream>();
        if (crypto_secretstream_xchacha20poly1305_init_pull(
                &m_stream->state, bytesOf(m_header.bytes.data() + kStreamHeaderAt), m_key->streamKey().data())
            != 0) {
            fail();
            return QIODevice::open(mode);
        }
    } else {
        m_fileKey = fileKey(*m_key, m_header.bytes.data());
    }
    // A version 1 stream is decrypted in order, by one worker without a cipher of its own.
    if (!startWorkers(m_header.cipher, m_fileKey, false, m_ciphers, m_workers, streamed ? 1 : workersWanted(),
                      [this](ChunkCipher *cipher) { decrypt(cipher); }))
        throw Error(Error::Kind::IoError,
                    QStringLiteral("Für die Entschlüsselung kann kein Thread gestartet werden."));
    return QIODevice::open(mode);
}

void StrongReader::fail()
{
    m_damaged = true;
    setErrorString(QStringLiteral("Die Datei ist beschädigt oder wurde verändert."));
}

bool StrongReader::readSealed(ChunkQueue::Chunk &chunk)
{
    const qint64 full = qint64(m_header.chunkSize) + m_tagSize;
    const qint64 at = chunk.index * full;
    chunk.sealedSize = std::min(full, m_bodySize - at);
    if (chunk.sealedSize < m_tagSize)
        return false;
    // Each worker reads its chunk's place itself: the caller's thread only hands out plain bytes.
    for (qint64 done = 0; done < chunk.sealedSize;) {
        const ssize_t n = ::pread(m_in.handle(), chunk.sealed.data() + done, std::size_t(chunk.sealedSize - done),
                                  off_t(strong::HeaderSize + at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void StrongReader::decrypt(ChunkCipher *cipher)
{
    while (ChunkQueue::Chunk *chunk = m_queue.take(kFree)) {
        chunk->index = m_taken++;
        if (chunk->index >= m_chunkCount) {
            m_queue.put(kFree, chunk);
            return;
        }
        // Every chunk but the last is full and followed by more; the last one ends the file.
        chunk->atEnd = chunk->index == m_chunkCount - 1;
        if (!readSealed(*chunk))
            chunk->plainSize = -1;
        else if (!cipher)
            chunk->plainSize = openStreamed(*chunk);
        else
            chunk->plainSize = cipher->open(chunk->index, chunk->atEnd, chunk->sealed.constData(),
                                            chunk->sealedSize, chunk->plain.data())
                                   ? chunk->sealedSize - m_tagSize
                                   : -1;
        m_queue.put(kDecrypted, chunk);
    }
}

qint64 StrongReader::openStreamed(ChunkQueue::Chunk &chunk)
{
    unsigned long long plainLength = 0;
    unsigned char tag = 0;
    // The whole header is authenticated with the first chunk: a header taken from another file
    // does not fit the stream.
    const bool first = chunk.index == 0;
    if (crypto_secretstream_xchacha20poly1305_pull(
            &m_stream->state, reinterpret_cast<std::uint8_t *>(chunk.plain.data()), &plainLength, &tag,
            bytesOf(chunk.sealed.constData()), std::size_t(chunk.sealedSize),
            first ? bytesOf(m_header.bytes.data()) : nullptr, first ? std::size_t(strong::HeaderSize) : 0)
        != 0)
        return -1;
    const unsigned char expected = chunk.atEnd ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                               : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
    return tag == expected ? qint64(plainLength) : -1;
}

qint64 StrongReader::advance(char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        if (m_current && m_plainPos < m_current->plainSize) {
            const qint64 n = std::min(size - done, m_current->plainSize - m_plainPos);
            if (data)
                std::memcpy(data + done, m_current->plain.constData() + m_plainPos, std::size_t(n));
            m_plainPos += n;
            done += n;
            continue;
        }
        if (m_current)
            m_queue.put(kFree, std::exchange(m_current, nullptr));
        if (m_final || m_damaged)
            break;
        // The workers take the chunks in order and the caller hands them out in order, so the
        // next one is on its way unless the file has no last chunk.
        if (m_handed >= m_chunkCount || m_workers.empty()) {
            fail();
            break;
        }
        m_current = m_queue.take(kDecrypted, m_handed++);
        m_plainPos = 0;
        if (m_current->plainSize < 0) {
            m_current->plainSize = 0;
            fail();
        } else {
            m_final = m_current->atEnd;
        }
    }
    return done;
}

qint64 StrongReader::readData(char *data, qint64 size)
{
    const qint64 done = advance(data, size);
    return done == 0 && m_damaged ? -1 : done;
}

bool StrongReader::seek(qint64 position)
{
    const qint64 skip = position - pos();
    if (skip < 0 || advance(nullptr, skip) != skip)
        return false;
    return QIODevice::seek(position);
}

bool StrongReader::drain()
{
    advance(nullptr, std::numeric_limits<qint64>::max());
    return !m_damaged;
}

} // namespace lexora
