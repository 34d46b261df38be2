// The project's MD5 beside OpenSSL's on the same buffers, in the same run. Compare the
// bytes_per_second columns of the two families at each size.

#include "protocol/MD5Checksum.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

namespace {

std::vector<std::uint8_t> Buffer(std::size_t size) {
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return data;
}

void ProjectMD5(benchmark::State& state) {
    const auto data = Buffer(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        MD5Digest digest = MD5Buffer(data.data(), data.size());
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void OpenSslMD5(benchmark::State& state) {
    const auto data = Buffer(static_cast<std::size_t>(state.range(0)));
    const EVP_MD* md5 = EVP_md5();
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(data.data(), data.size(), digest, &length, md5, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// 14 bytes: a header digest; 32 and 240: trailer digests of a move and of a layout frame; then
// bulk sizes where the block function alone decides.
#define MD5_SIZES Arg(14)->Arg(32)->Arg(240)->Arg(4096)->Arg(1 << 20)

BENCHMARK(ProjectMD5)->MD5_SIZES;
BENCHMARK(OpenSslMD5)->MD5_SIZES;

} // namespace
