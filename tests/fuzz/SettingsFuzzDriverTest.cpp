/*
 * Runs a few hand-written settings texts through FuzzSettingsOnce as they are, then mutated copies
 * of them. Mutate splices in fragments from Pieces and repeats lines, so many inputs stay close
 * enough to the syntax to get past the first character. The loop checks no result itself, and some
 * mutants rejoin the corpus so that later edits build on them.
 */
#include "SettingsFuzzTarget.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

// A bounded mutation run over the settings parser and writer for CI: seeds of the shapes a
// settings file takes, then random edits biased towards its syntax. NIVRA_FUZZ_ITERATIONS
// runs longer; NIVRA_FUZZ_SEED picks another sequence.
namespace {

std::vector<QByteArray> Seeds() {
    // The seed with NUL bytes passes its length, 10, because a QByteArray built from the bare
    // literal would end at the first NUL, after 3 bytes.
    return {
        QByteArray(),
        "; Nivra settings\n\n[SOFTWARE\\Brightloom]\n\"DelayTime\"=dword:00000064\n"
        "\"SelectedPortFileName\"=\"ttyUSB0\"\n\n[SOFTWARE\\Brightloom\\REColor]\n"
        "\"CustColors\"=hex:ff,00,10\n",
        "\xEF\xBB\xBF[software\\brightloom]\r\n\"a\"=\"\\u00e9\\ud800\\t\\0\\\\\\\"\"\r\n"
        "\"h\"=hex:01,\\\n  02\n",
        QByteArray("\xFF\xFE[\0K\0]\0\n\0", 10),
        "[K]\n\"\xE4\xB8\xAD\"=\"\xE2\x80\xA8\xEF\xBB\xBF\"\n[ K \\ S ]\n[]\n\"x\"=-\n",
    };
}

// Built once and shared by reference. Mutate takes its index modulo the size, so a new piece needs
// no other change, though it alters what a given seed produces.
const std::vector<QByteArray>& Pieces() {
    static const std::vector<QByteArray> pieces = {
        "[",
        "]",
        "\\",
        "\"",
        "=",
        "dword:",
        "hex:",
        ",",
        "00",
        "\n",
        "\r\n",
        " ",
        "\t",
        ";",
        "#",
        "\\u",
        "d800",
        "\\\n",
        "\\\\",
        "\\\"",
        "\\0",
        "\xC3\x9F",
        "\xE2\x80\xA8",
        "\xEF\xBB\xBF",
        "\xFF",
        "\xC0\xAF",
        "SOFTWARE\\Brightloom",
        "0000000a",
    };
    return pieces;
}

QByteArray Mutate(QByteArray bytes, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        // Below the size whenever there are bytes, so truncating here always shortens a non-empty
        // input, possibly to nothing.
        const qsizetype pos = bytes.isEmpty() ? 0 : static_cast<qsizetype>(rng() % bytes.size());
        switch (rng() % 5) {
        case 0:
            if (!bytes.isEmpty()) {
                bytes[pos] = static_cast<char>(bytes[pos] ^ (1 << (rng() % 8)));
            }
            break;
        case 1:
            bytes.insert(pos, Pieces()[rng() % Pieces().size()]);
            break;
        case 2:
            bytes.truncate(pos);
            break;
        case 3:
            if (!bytes.isEmpty()) {
                bytes.remove(pos, static_cast<qsizetype>(1 + rng() % 8));
            }
            break;
        case 4: { // a line repeated elsewhere, so keys and values meet again
            // Copies from pos through the next newline, or to the end if there is none: in
            // "a\nbc\n", pos 2 gives "bc\n" and pos 3 only the tail "c\n".
            const qsizetype end = bytes.indexOf('\n', pos);
            const QByteArray line = bytes.mid(pos, end < 0 ? -1 : end - pos + 1);
            bytes.insert(bytes.isEmpty() ? 0 : static_cast<qsizetype>(rng() % bytes.size()), line);
            break;
        }
        }
    }
    return bytes;
}

} // namespace

TEST(SettingsFuzz, BoundedMutationRun) {
    const char* iterEnv = std::getenv("NIVRA_FUZZ_ITERATIONS");
    const char* seedEnv = std::getenv("NIVRA_FUZZ_SEED");
    // atol gives 0 for text that is no number, and then only the unchanged seeds run.
    const long iterations = iterEnv ? std::atol(iterEnv) : 20000;
    std::mt19937 rng(seedEnv ? static_cast<unsigned>(std::atol(seedEnv)) : 20261224u);
    std::vector<QByteArray> corpus = Seeds();
    for (const QByteArray& seed : corpus) {
        FuzzSettingsOnce(reinterpret_cast<const std::uint8_t*>(seed.constData()),
                         static_cast<std::size_t>(seed.size()));
    }
    for (long i = 0; i < iterations; ++i) {
        QByteArray input = Mutate(corpus[rng() % corpus.size()], rng);
        FuzzSettingsOnce(reinterpret_cast<const std::uint8_t*>(input.constData()),
                         static_cast<std::size_t>(input.size()));
        // A repeated line can nearly double an input that has no newline, so the size limit keeps
        // such growth from compounding through the corpus.
        if (i % 500 == 0 && corpus.size() < 64 && input.size() < 4096) {
            corpus.push_back(std::move(input));
        }
    }
    SUCCEED() << iterations << " inputs";
}
