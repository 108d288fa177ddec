// A stand-in for the program's script run in the course tests:
//   fake_lesson --script FILE --out FOLDER [--headless]
// It writes its arguments to FOLDER/args.txt, reads the script, and for each
// step (a string) prints one reply line the way the script runner does, then
// makes the recording: a test-pattern video with a tone made by the real
// ffmpeg (of FAKE_LESSON_FFMPEG, else "ffmpeg"), the side files beside it,
// and the stop reply with the recording summary. Steps that change this:
//   "fail TEXT"   a failed reply with TEXT as its error
//   "noise TEXT"  TEXT printed as a plain line
//   "badutf8"     a line that is not UTF-8 (later lines are still printed)
//   "crlf"        every later line ends with a carriage return and line feed
//   "nolf"        the last line has no line feed
//   "seconds S"   the video lasts S seconds (default 2)
//   "fps N"       frames per second (default the script's record fps, else 30)
//   "norecord"    no video and no recording summary
//   "nostep"      a failed reply without "step"
//   "exit N"      ends with exit code N
//   "signal"      ends by SIGTERM
//   "badchapters" chapters not fit for YouTube
//   "sleep S"     waits S seconds; SIGINT or SIGTERM meanwhile end the run
//                 as the program's runner ends it: the step fails, the video
//                 is made (as NAME.partial.mp4, with its side files) and its
//                 stop line written, the run exits with 1.
//                 In the folder $FAKE_LESSON_MARKS (else FOLDER) it writes
//                 sleeping.txt when it begins to wait and stopped.txt (the
//                 signal's number) when a signal stopped it
//   "hang"        prints nothing more and never ends (a signal ends it)
//   "stubborn"    the same, SIGINT and SIGTERM ignored
// A run with a failed step, an exit code or a signal makes no video.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/json.h"

namespace {

std::string eol = "\n";

volatile sig_atomic_t g_stop = 0;
void on_stop(int sig) { g_stop = sig; }

void put_line(const std::string& s) {
    std::string line = s + eol;
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

int run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    std::vector<std::string> copy = argv;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script_path, out;
    std::string all_args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        all_args += a + "\n";
        if (a == "--script" && i + 1 < argc) script_path = argv[i + 1];
        if (a == "--out" && i + 1 < argc) out = argv[i + 1];
    }
    write_file(out + "/args.txt", all_args);
    std::ifstream in(script_path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto parsed = json::parse(ss.str());
    if (!parsed.ok()) {
        std::fprintf(stderr, "fake_lesson: %s\n", parsed.error().c_str());
        return 2;
    }
    const json::Value& script = parsed.value();
    const std::string file = script.get("record").get("file").is_string()
                                 ? script.get("record").get("file").as_string()
                                 : "video.mp4";
    double fps = script.get("record").get("fps").to_f64().value_or(30.0);
    double seconds = 2.0;
    bool record = true, nolf = false, youtube_ok = true, sig = false, failed = false;
    int code = 0;
    std::uint64_t step = 1;
    put_line(
        json::write(json::Value::object({{"step", json::Value::number(step)},
                                         {"action", json::Value::string("record start " + file)},
                                         {"ok", json::Value::boolean(true)},
                                         {"recording", json::Value::string(file)}})));
    for (const json::Value& s : script.get("steps").items()) {
        ++step;
        std::string text = s.is_string() ? s.as_string() : json::write(s);
        std::string word = text.substr(0, text.find(' '));
        std::string rest =
            text.find(' ') == std::string::npos ? "" : text.substr(text.find(' ') + 1);
        json::Value reply = json::Value::object({{"step", json::Value::number(step)},
                                                 {"action", json::Value::string(text)},
                                                 {"ok", json::Value::boolean(true)}});
        if (word == "fail") {
            reply.set("ok", json::Value::boolean(false));
            reply.append("error", json::Value::string(rest));
            failed = true;
        } else if (word == "nostep") {
            reply = json::Value::object({{"action", json::Value::string(text)},
                                         {"ok", json::Value::boolean(false)},
                                         {"error", json::Value::string("no number")}});
        } else if (word == "noise") {
            put_line(rest);
        } else if (word == "badutf8") {
            put_line("\xff\xfe not text");
        } else if (word == "crlf") {
            eol = "\r\n";
        } else if (word == "nolf") {
            nolf = true;
        } else if (word == "seconds") {
            seconds = std::atof(rest.c_str());
        } else if (word == "fps") {
            fps = std::atof(rest.c_str());
        } else if (word == "norecord") {
            record = false;
        } else if (word == "exit") {
            code = std::atoi(rest.c_str());
        } else if (word == "signal") {
            sig = true;
        } else if (word == "badchapters") {
            youtube_ok = false;
        } else if (word == "sleep") {
            struct sigaction a {};
            a.sa_handler = on_stop;
            sigaction(SIGINT, &a, nullptr);
            sigaction(SIGTERM, &a, nullptr);
            const char* marks_env = std::getenv("FAKE_LESSON_MARKS");
            const std::string marks = marks_env ? marks_env : out;
            write_file(marks + "/sleeping.txt", "");
            const double until = std::atof(rest.c_str());
            for (double slept = 0; slept < until && g_stop == 0; slept += 0.01) {
                timespec t{0, 10000000};
                nanosleep(&t, nullptr);
            }
            if (g_stop != 0) {
                write_file(marks + "/stopped.txt", std::to_string(g_stop) + "\n");
                reply.set("ok", json::Value::boolean(false));
                reply.append("error",
                             json::Value::string("the run was stopped before this step ended"));
                code = 1;
                put_line(json::write(reply));
                break;
            }
        } else if (word == "hang" || word == "stubborn") {
            if (word == "stubborn") {
                signal(SIGINT, SIG_IGN);
                signal(SIGTERM, SIG_IGN);
            }
            for (;;) pause();
        }
        put_line(json::write(reply));
    }
    if (record) {
        // A stopped run keeps what it recorded as "{stem}.partial.{ext}" with
        // its side files, as the program does.
        std::string video = out + "/" + file;
        const std::string ext = video.substr(video.rfind('.'));
        const std::string stem =
            video.substr(0, video.rfind('.')) + (g_stop != 0 ? ".partial" : "");
        video = stem + ext;
        const char* ff = std::getenv("FAKE_LESSON_FFMPEG");
        char dur[32], rate[32];
        std::snprintf(dur, sizeof dur, "%.3f", seconds);
        std::snprintf(rate, sizeof rate, "%g", fps);
        // A run that fails anyway is not worth the encoding (a stopped one
        // still makes its video).
        bool failing = (failed || code != 0 || sig) && g_stop == 0;
        int rc = failing ? 0
                         : run({ff ? ff : "ffmpeg",
                                "-y",
                                "-hide_banner",
                                "-loglevel",
                                "error",
                                "-f",
                                "lavfi",
                                "-i",
                                std::string("testsrc=size=640x360:rate=") + rate,
                                "-f",
                                "lavfi",
                                "-i",
                                "sine=frequency=440:sample_rate=48000",
                                "-t",
                                dur,
                                "-c:v",
                                "libx264",
                                "-preset",
                                "ultrafast",
                                "-pix_fmt",
                                "yuv420p",
                                "-c:a",
                                "aac",
                                video});
        if (rc != 0) return 3;
        write_file(stem + ".srt", "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n");
        write_file(stem + ".vtt", "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\nHello\n\n");
        write_file(stem + ".chapters.txt", "0:00 Start\n0:01 Middle\n");
        write_file(stem + ".narration.txt", "Hello\n");
        auto frames = static_cast<std::uint64_t>(std::llround(seconds * fps));
        json::Value chapters = json::Value::object(
            {{"youtube_ok", json::Value::boolean(youtube_ok)},
             {"list", json::Value::array(
                          {json::Value::string("0:00 Start"), json::Value::string("0:01 Middle")})},
             {"problems", youtube_ok ? json::Value::array()
                                     : json::Value::array({json::Value::string("too short")})}});
        json::Value summary = json::Value::object(
            {{"file", json::Value::string(video)},
             {"frames", json::Value::number(frames)},
             {"seconds", json::Value::number(seconds)},
             {"width", json::Value::number(640)},
             {"height", json::Value::number(360)},
             {"fps", json::Value::number(fps)},
             {"digest", json::Value::string("00ff00ff00ff00ff")},
             {"narration", json::Value::object({{"spoken", json::Value::number(1)}})},
             {"audio", json::Value::object({{"loudness_lufs", json::Value::number(-16.0)}})},
             {"chapters", std::move(chapters)}});
        ++step;
        std::string stop =
            json::write(json::Value::object({{"step", json::Value::number(step)},
                                             {"action", json::Value::string("record stop")},
                                             {"ok", json::Value::boolean(true)},
                                             {"recording", std::move(summary)}}));
        if (nolf) {
            std::fwrite(stop.data(), 1, stop.size(), stdout);
            std::fflush(stdout);
        } else {
            put_line(stop);
        }
    }
    if (sig) raise(SIGTERM);
    return code;
}
