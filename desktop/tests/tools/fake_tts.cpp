// A stand-in for a text-to-speech program in the narration tests. It reads
// its standard input, logs its arguments and that text, and writes a known
// WAV file:
//   fake_tts --out FILE [--log FILE] [--seconds S] [--rate HZ] [--channels N]
//            [--bits B] [--amp A] [--edge S] [--data-first] [--garbage]
//            [--claim S] [--fail CODE] [--nowrite] [--hang [--pids FILE]]
// The samples are a square wave: sample k of the loud part is +A when
// (k / 50) is even and -A otherwise; a second channel holds a third of it
// (rounded toward zero). --edge adds S seconds of silence on both sides.
// --claim makes the data chunk's header say S seconds, whatever it holds (a
// header that lies, or a file cut short by a full disk). A file that cannot
// be written whole (a full disk) is left as far as it got, and the program
// still ends with status 0, as some speech programs do.
// --hang never ends once it has read the text: it starts a child that waits
// too and writes both process ids, one a line, into the --pids file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, log;
    double seconds = 1.0, edge = 0.0, claim = -1.0;
    std::uint32_t rate = 22050, channels = 1, bits = 16, fail = 0;
    int amp = 8000;
    bool data_first = false, garbage = false, nowrite = false, hang = false;
    std::string pids;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--out" || a == "--output_file")  // the second as Piper names it
            out = value();
        else if (a == "--log")
            log = value();
        else if (a == "--seconds")
            seconds = std::atof(value().c_str());
        else if (a == "--edge")
            edge = std::atof(value().c_str());
        else if (a == "--claim")
            claim = std::atof(value().c_str());
        else if (a == "--rate")
            rate = static_cast<std::uint32_t>(std::atol(value().c_str()));
        else if (a == "--channels")
            channels = static_cast<std::uint32_t>(std::atol(value().c_str()));
        else if (a == "--bits")
            bits = static_cast<std::uint32_t>(std::atol(value().c_str()));
        else if (a == "--amp")
            amp = std::atoi(value().c_str());
        else if (a == "--fail")
            fail = static_cast<std::uint32_t>(std::atol(value().c_str()));
        else if (a == "--data-first")
            data_first = true;
        else if (a == "--garbage")
            garbage = true;
        else if (a == "--nowrite")
            nowrite = true;
        else if (a == "--hang")
            hang = true;
        else if (a == "--pids")
            pids = value();
    }
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (!log.empty()) {
        std::ofstream l(log, std::ios::app);
        l << "call";
        for (int i = 1; i < argc; ++i) l << '\t' << argv[i];
        l << "\ttext=";
        for (char c : text) l << (c == '\n' ? std::string("\\n") : std::string(1, c));
        l << '\n';
    }
    if (hang) {
        pid_t helper = ::fork();
        if (helper == 0)
            for (;;) ::pause();
        if (!pids.empty()) std::ofstream(pids) << ::getpid() << '\n' << helper << '\n';
        for (;;) ::pause();
    }
    if (fail != 0) {
        std::cerr << "fake-tts: starting\nfake-tts: refusing\n";
        return static_cast<int>(fail);
    }
    if (nowrite) {
        std::cerr << "fake-tts: nothing written\n";
        return 0;
    }
    std::ofstream f(out, std::ios::binary);
    if (garbage) {
        f << "this is not a WAV file";
        return 0;
    }
    auto loud = static_cast<std::size_t>(seconds * rate + 0.5);
    auto quiet = static_cast<std::size_t>(edge * rate + 0.5);
    std::string data;
    for (std::size_t k = 0; k < loud + 2 * quiet; ++k) {
        int v = 0;
        if (k >= quiet && k < quiet + loud) v = ((k - quiet) / 50) % 2 == 0 ? amp : -amp;
        for (std::uint32_t c = 0; c < channels; ++c) {
            int s = c == 0 ? v : v / 3;
            if (bits == 8)
                put(data, static_cast<std::uint32_t>(128 + s / 256), 1);
            else
                put(data, static_cast<std::uint32_t>(static_cast<std::uint16_t>(s)), 2);
        }
    }
    std::string fmt = "fmt ";
    put(fmt, 16, 4);
    put(fmt, 1, 2);
    put(fmt, channels, 2);
    put(fmt, rate, 4);
    put(fmt, rate * channels * bits / 8, 4);
    put(fmt, channels * bits / 8, 2);
    put(fmt, bits, 2);
    std::string chunk = "data";
    const double claimed =
        claim >= 0 ? claim * rate * channels * bits / 8 : static_cast<double>(data.size());
    put(chunk, static_cast<std::uint32_t>(claimed), 4);
    chunk += data;
    std::string body = data_first ? chunk + fmt : fmt + chunk;
    std::string file = "RIFF";
    put(file, static_cast<std::uint32_t>(4 + body.size()), 4);
    file += "WAVE" + body;
    f << file;
    f.flush();
    if (!f) std::cerr << "fake-tts: " << out << " was not written whole\n";
    return 0;
}
