/*
 * SHA-256 through OpenSSL's EVP interface, returned as lowercase hex. Hasher owns an EVP context
 * inside State, initialised for SHA-256 on construction; update feeds bytes and finish_hex
 * finalises the digest. hex_of hashes one string, and hex_of_file streams a file through a Hasher
 * in 1 MiB reads, reporting the running byte count as it goes.
 */
#include "kv_core/sha256.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <vector>

namespace kv_core::sha256 {

struct Hasher::State {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ~State() { EVP_MD_CTX_free(context); }
};

namespace {

// OpenSSL would tear itself down in an exit handler while a job thread may
// still be hashing; it is left to the end of the process instead.
void keep_openssl_to_the_end() {
  // A function-local static, so the initialisation runs once, even when the first Hashers are made
  // on several threads at once.
  static const bool initialised = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
  (void)initialised;
}

}  // namespace

Hasher::Hasher() {
  keep_openssl_to_the_end();
  state_ = std::make_unique<State>();
  EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr);
}
Hasher::~Hasher() = default;
// A moved-from Hasher holds no State, so it may only be assigned to or destroyed.
Hasher::Hasher(Hasher&&) noexcept = default;
Hasher& Hasher::operator=(Hasher&&) noexcept = default;

void Hasher::update(std::string_view bytes) { EVP_DigestUpdate(state_->context, bytes.data(), bytes.size()); }

// Each digest byte becomes two digits, high nibble first: 0x3a gives "3a". SHA-256 yields 32
// bytes, so 64 characters.
std::string Hasher::finish_hex() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->context, digest.data(), &length);
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex += digits[digest[i] >> 4];
    hex += digits[digest[i] & 15];
  }
  return hex;
}

std::string hex_of(std::string_view bytes) {
  Hasher hasher;
  hasher.update(bytes);
  return hasher.finish_hex();
}

Result<std::string> hex_of_file(const std::filesystem::path& path,
                                const std::function<void(std::uint64_t)>& on_read) {
  // O_CLOEXEC keeps the descriptor out of child processes started while the file is open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::system_category().message(errno));
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

  Hasher hasher;
  std::vector<char> block(1 << 20);
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t count = ::read(fd, block.data(), block.size());
    // A read of 0 bytes is end of file, including for an empty file, which hashes to the digest of
    // no bytes.
    if (count == 0) break;
    if (count < 0) {
      // A read interrupted by a signal is retried rather than reported.
      if (errno == EINTR) continue;
      // errno is saved first because close may overwrite it.
      const int error = errno;
      ::close(fd);
      return fail(std::system_category().message(error));
    }
    hasher.update({block.data(), static_cast<std::size_t>(count)});
    total += static_cast<std::uint64_t>(count);
    // on_read gets the cumulative byte count after each chunk; an empty function is skipped.
    if (on_read) on_read(total);
  }
  ::close(fd);
  return hasher.finish_hex();
}

}  // namespace kv_core::sha256
