#include "platform/save/SaveFileCheck.h"

#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

namespace Platform {

namespace {

namespace fs = std::filesystem;

// The layouts below are SQLite's documented file formats: the 100-byte database header, the
// 32-byte WAL header with 24-byte frame headers, and the wal-index header at the start of -shm.
constexpr char kDbMagic[] = "SQLite format 3";
constexpr std::uint32_t kWalMagic = 0x377f0682; // | 1: checksums over big-endian words
constexpr std::uint32_t kWalVersion = 3007000;
constexpr std::size_t kWalHeader = 32;
constexpr std::size_t kFrameHeader = 24;
constexpr std::size_t kShmHeader = 48; // one copy of the wal-index header; a second copy follows

std::uint32_t Big32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint32_t Word(const unsigned char* p, bool big) {
    if (big) return Big32(p);
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

struct Sum {
    std::uint32_t s0 = 0, s1 = 0;
    bool operator==(const Sum&) const = default;
};

// The log's checksum: a running pair over 32-bit words, taken two at a time.
Sum Checksum(Sum sum, const unsigned char* p, std::size_t n, bool big) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        sum.s0 += Word(p + i, big) + sum.s1;
        sum.s1 += Word(p + i + 4, big) + sum.s0;
    }
    return sum;
}

bool ValidPageSize(std::uint32_t size) {
    return size >= 512 && size <= 65536 && std::has_single_bit(size);
}

std::uintmax_t SizeOf(const fs::path& p, bool& exists) {
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    exists = !ec;
    return ec ? 0 : size;
}

bool ReadAt(std::ifstream& in, std::uintmax_t offset, unsigned char* out, std::size_t n) {
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return in.gcount() == static_cast<std::streamsize>(n);
}

struct MainHeader {
    bool present = false;       // the file holds at least a header
    std::uint32_t pageSize = 0; // 0 when unknown
    std::uint32_t pages = 0;    // the header's page count; 0 when the header does not vouch for one
};

// Checks what can be checked of the main file on its own; fills `header`.
std::string ReadMainHeader(const fs::path& path, std::uintmax_t size, MainHeader& header) {
    if (size == 0) return {};
    std::array<unsigned char, 100> h{};
    std::ifstream in(path, std::ios::binary);
    if (!in || !ReadAt(in, 0, h.data(), h.size()))
        return "the file is cut short inside its header (" + std::to_string(size) + " bytes)";
    if (std::memcmp(h.data(), kDbMagic, sizeof kDbMagic) != 0) return "it is not an SQLite database";
    std::uint32_t pageSize = std::uint32_t(h[16]) << 8 | h[17];
    if (pageSize == 1) pageSize = 65536;
    if (!ValidPageSize(pageSize)) return "its header names an impossible page size";
    header.present = true;
    header.pageSize = pageSize;
    // The page count is valid when the change counter matches the version-valid-for number.
    if (Big32(&h[24]) == Big32(&h[92])) header.pages = Big32(&h[28]);
    return {};
}

struct Log {
    bool big = false;
    std::uint32_t pageSize = 0;
    std::array<unsigned char, 8> salts{};
    std::uint32_t intactFrames = 0; // up to and with the last intact commit frame
    std::uint32_t dbPages = 0;      // the database's size after that commit
    std::set<std::uint32_t> pages;  // pages held by the intact frames
};

// The wal-index header that the last writer left in -shm, when it is whole (and, given salts,
// belongs to the log with those salts): how many frames that writer had committed.
std::optional<std::uint32_t> CommittedFramesInShm(const fs::path& shm, const unsigned char* salts) {
    std::array<unsigned char, 2 * kShmHeader> h{};
    std::ifstream in(shm, std::ios::binary);
    if (!in || !ReadAt(in, 0, h.data(), h.size())) return std::nullopt;
    if (std::memcmp(h.data(), h.data() + kShmHeader, kShmHeader) != 0) return std::nullopt;
    constexpr bool native = std::endian::native == std::endian::big;
    if (Word(&h[0], native) != kWalVersion || h[12] != 1) return std::nullopt;
    const Sum sum = Checksum({}, h.data(), 40, native);
    if (sum != Sum{Word(&h[40], native), Word(&h[44], native)}) return std::nullopt;
    if (salts && std::memcmp(&h[32], salts, 8) != 0) return std::nullopt;
    return Word(&h[16], native);
}

// Checks the log; fills `log` with what SQLite will read of it.
std::string ReadLog(const fs::path& wal, std::uintmax_t size, const fs::path& shm, Log& log) {
    if (size == 0) return {};
    std::ifstream in(wal, std::ios::binary);
    std::array<unsigned char, kWalHeader> h{};
    if (!in || !ReadAt(in, 0, h.data(), h.size())) {
        // The header is the first write of a new log: cut short, it held no frame yet, unless
        // the index says that frames had been committed.
        const auto committed = CommittedFramesInShm(shm, nullptr);
        if (!committed || *committed == 0) return {};
        return "it is cut short inside its header (" + std::to_string(size) +
               " bytes) but its index counts " + std::to_string(*committed) + " committed frame(s)";
    }
    const std::uint32_t magic = Big32(&h[0]);
    log.big = (magic & 1) != 0;
    log.pageSize = Big32(&h[8]);
    if ((magic & ~1u) != kWalMagic || Big32(&h[4]) != kWalVersion || !ValidPageSize(log.pageSize))
        return "its header is not a log header";
    Sum sum = Checksum({}, h.data(), 24, log.big);
    if (sum != Sum{Big32(&h[24]), Big32(&h[28])}) return "its header fails its checksum";
    std::memcpy(log.salts.data(), &h[16], 8);

    const std::size_t frameSize = kFrameHeader + log.pageSize;
    const auto frames = static_cast<std::uint32_t>((size - kWalHeader) / frameSize);
    std::vector<unsigned char> frame(frameSize);
    std::set<std::uint32_t> uncommitted;
    auto read = [&](std::uint32_t i) {
        return ReadAt(in, kWalHeader + std::uintmax_t(i) * frameSize, frame.data(), frameSize);
    };
    auto sumOf = [&](Sum seed) {
        return Checksum(Checksum(seed, frame.data(), 8, log.big), frame.data() + kFrameHeader, log.pageSize,
                        log.big);
    };
    auto stored = [&] { return Sum{Big32(&frame[16]), Big32(&frame[20])}; };
    auto ours = [&] { return std::memcmp(&frame[8], log.salts.data(), 8) == 0; };

    std::uint32_t i = 0;
    for (; i < frames; ++i) { // the frames that SQLite accepts: each one chains on the one before
        if (!read(i) || !ours() || sumOf(sum) != stored() || Big32(&frame[0]) == 0) break;
        sum = stored();
        uncommitted.insert(Big32(&frame[0]));
        if (const std::uint32_t dbPages = Big32(&frame[4]); dbPages != 0) {
            log.intactFrames = i + 1;
            log.dbPages = dbPages;
            log.pages.merge(uncommitted);
            uncommitted.clear();
        }
    }
    const std::uint32_t broken = i;
    if (broken < frames) {
        // Our store never leaves frames of an earlier generation behind (it truncates the log at
        // every checkpoint) and a kill can only cut the last frame short, so a whole frame of
        // this log that fails its checks is damage.
        if (ours())
            return "frame " + std::to_string(broken + 1) + " of " + std::to_string(frames) +
                   " fails its checks";
        // A frame whose salts were hit: a later commit frame of this log that checks out on its
        // own (seeded by the checksum its predecessor stored) is a commit that SQLite would drop.
        Sum previous = stored();
        for (std::uint32_t j = broken + 1; j < frames; ++j) {
            if (!read(j)) break;
            if (ours() && Big32(&frame[4]) != 0 && sumOf(previous) == stored())
                return "frame " + std::to_string(broken + 1) + " of " + std::to_string(frames) +
                       " fails its checks and cuts off later commits";
            previous = stored();
        }
    }
    // The last writer's own count of committed frames, when it left one: a commit that it
    // finished must be intact.
    if (const auto committed = CommittedFramesInShm(shm, log.salts.data());
        committed && *committed > log.intactFrames)
        return std::to_string(*committed - log.intactFrames) + " committed frame(s) fail their checks";
    return {};
}

} // namespace

SaveFileCheck CheckSaveFiles(const std::string& pathText) {
    SaveFileCheck check;
    const fs::path path(pathText);
    const fs::path wal(pathText + "-wal"), shm(pathText + "-shm");
    bool mainExists = false, walExists = false;
    const std::uintmax_t mainSize = SizeOf(path, mainExists);
    const std::uintmax_t walSize = SizeOf(wal, walExists);

    MainHeader header;
    check.mainDamage = ReadMainHeader(path, mainSize, header);
    if (!check.mainDamage.empty()) return check;

    Log log;
    if (walExists) check.logDamage = ReadLog(wal, walSize, shm, log);
    if (check.logDamage.empty() && header.present && log.pageSize != 0 && log.pageSize != header.pageSize)
        check.logDamage = "its page size differs from the file's";
    if (header.present && log.pageSize != header.pageSize) { // nothing of such a log is read
        log.intactFrames = 0;
        log.dbPages = 0;
        log.pages.clear();
    }
    // With a damaged log, SQLite still reads its intact commits: they count below.
    check.intactFrames = log.intactFrames;

    if (!mainExists || mainSize == 0) {
        for (std::uint32_t p = 1; p <= log.dbPages; ++p)
            if (!log.pages.contains(p)) {
                check.mainDamage = "the file is empty but its log lacks page " + std::to_string(p);
                return check;
            }
        return check;
    }
    const std::uintmax_t pageSize = header.pageSize;
    if (log.dbPages != 0) { // the database as the log leaves it: each page in the log or the file
        const std::uintmax_t whole = mainSize / pageSize;
        for (std::uintmax_t p = whole + 1; p <= log.dbPages; ++p)
            if (!log.pages.contains(static_cast<std::uint32_t>(p))) {
                check.mainDamage = "the file is cut short: it holds " + std::to_string(mainSize) +
                                   " bytes and lacks page " + std::to_string(p) + " of " +
                                   std::to_string(log.dbPages);
                return check;
            }
        return check;
    }
    const std::uintmax_t expected = header.pages != 0 ? std::uintmax_t(header.pages) * pageSize
                                                      : (mainSize + pageSize - 1) / pageSize * pageSize;
    if (mainSize != expected)
        check.mainDamage =
            std::string(mainSize < expected ? "the file is cut short" : "the file runs past its last page") +
            ": it holds " + std::to_string(mainSize) + " bytes but its header counts " +
            std::to_string(expected / pageSize) + " pages of " + std::to_string(pageSize) + " bytes";
    return check;
}

} // namespace Platform
