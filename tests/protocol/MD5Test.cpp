/*
 * Checks the MD5 code in three ways: against published digests, against itself when the input
 * arrives in pieces, and against the openssl program on generated files. Digests are compared as
 * lower-case hex through Hex, the form that both the published table and openssl use. For the last
 * check the buffers are written to a temporary folder and RunAndCapture hands all the file names
 * to one openssl process, whose output is then read line by line.
 */
#include "protocol/MD5Checksum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves the declaration of environ to the program. It is passed on so that the child gets
// this process's environment.
extern char** environ;

namespace {

std::string Hex(const MD5Digest& digest) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : digest) {
        // The high half of the byte comes first, so 0xD4 becomes "d4".
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

TEST(MD5, RfcTestSuite) {
    const struct {
        const char* message;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        // Eight times "1234567890".
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite)
        EXPECT_EQ(Hex(MD5Buffer(c.message, std::string(c.message).size())), c.digest)
            << '"' << c.message << '"';
}

TEST(MD5, PiecewiseUpdatesMatchOneShot) {
    // Splits around the 64-byte block and the 56-byte padding boundary.
    std::vector<std::uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // Padding adds one marker byte and an 8-byte length. 55 + 9 = 64 just fills a block, while 56
    // needs a second one; 119 and 120 are the same edge one block later.
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
        const MD5Digest expected = MD5Buffer(data.data(), length);
        // A split of 0 makes the first update empty, and a split equal to the length makes the
        // second one empty. Neither may change the digest.
        for (std::size_t split : {0u, 1u, 7u, 55u, 63u, 64u, 100u}) {
            if (split > length)
                continue;
            CMD5Checksum checksum;
            checksum.Update(data.data(), split);
            checksum.Update(data.data() + split, length - split);
            EXPECT_EQ(Hex(checksum.Final()), Hex(expected)) << length << " split at " << split;
        }
    }
}

TEST(MD5, FinalResetsForTheNextMessage) {
    CMD5Checksum checksum;
    checksum.Update("junk", 4);
    // The digest of "junk" is dropped. The call matters for its reset, without which the next
    // digest would cover "junkabc".
    checksum.Final();
    checksum.Update("abc", 3);
    EXPECT_EQ(Hex(checksum.Final()), "900150983cd24fb0d6963f7d28e17f72");
}

// Runs the program with the arguments (no shell) and returns what it wrote to stdout.
std::string RunAndCapture(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    // An empty result also stands for failure; the caller then finds no first line and its
    // assertion stops the test.
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // The pointers borrow from the arguments, which must stay unchanged until the spawn has
    // returned.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end, or read would never report the end of the output.
    close(pipeEnds[1]);
    std::string output;
    char chunk[4096];
    ssize_t got;
    // Reads to the end before waiting for the child. With the order reversed, a child that filled
    // the pipe would block while the parent waited for it.
    while (spawned == 0 && (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        output.append(chunk, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    if (spawned == 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    return output;
}

TEST(MD5, AgreesWithOpenSslOnRandomBuffers) {
    // An independent implementation, run as its own process, on every length from 0 to 200 and
    // on a spread of longer ones.
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 200; ++length)
        lengths.push_back(length);
    for (std::size_t length : {255u, 256u, 511u, 1000u, 4095u, 4096u, 65537u, 1000003u})
        lengths.push_back(length);

    // The process id keeps test runs going on at the same time out of each other's files.
    const auto folder = std::filesystem::path(testing::TempDir()) /
                        ("md5-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(folder);
    // The fixed seed gives the same buffers on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    std::vector<std::string> arguments = {JUNQI_OPENSSL_PROGRAM, "dgst", "-md5", "-r"};
    std::vector<std::string> expected;
    for (std::size_t length : lengths) {
        std::vector<char> data(length);
        for (char& byte : data)
            byte = static_cast<char>(random());
        const auto file = folder / ("buffer-" + std::to_string(length));
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before openssl opens it.
        std::ofstream(file, std::ios::binary).write(data.data(), std::streamsize(length));
        arguments.push_back(file.string());
        expected.push_back(Hex(MD5Buffer(data.data(), length)));
    }

    // Each line of "dgst -r" is "<hex digest> *<file>", in argument order.
    const std::string output = RunAndCapture(arguments);
    // Removed ahead of the assertions, because a failing ASSERT leaves the test at once and would
    // leave the files behind.
    std::filesystem::remove_all(folder);
    std::size_t position = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const std::size_t end = output.find('\n', position);
        ASSERT_NE(end, std::string::npos)
            << "openssl gave " << i << " digests of " << lengths.size();
        // An MD5 digest is 32 hex digits; the file name after them is skipped.
        EXPECT_EQ(output.substr(position, 32), expected[i]) << "length " << lengths[i];
        position = end + 1;
    }
}

} // namespace
