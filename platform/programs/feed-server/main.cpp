// feed-server: the stand-in feed server on this machine's loopback, for the program and for
// trying it by hand. Logs one line per request on standard error; ends on Ctrl-C or SIGTERM.
#include "platform/programs/feed-server/FeedServer.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// JORVANA_FEED_DATA must expand to a string literal, since it is joined to the text around it at
// compile time. main uses it as the default folder too.
void Usage(std::ostream& out) {
    out << "usage: feed-server [--port N] [--data FOLDER] [--today YYYY-MM-DD] [--news-id ID] "
           "[--byte-order-mark] [--utf-8] [--language en|de]\n"
           "  --port N       loopback port to listen on (default 8765; 0 picks a free one)\n"
           "  --data FOLDER  folder of places.txt and rates.txt (default " JORVANA_FEED_DATA ")\n"
           "  --today DATE   day 0 of every forecast (default: today, UTC)\n"
           "  --news-id ID   value of the newsid header (default 1)\n"
           "  --byte-order-mark  every reply body opens with the UTF-8 byte-order mark\n"
           "  --utf-8        reply bodies in UTF-8, with charset=utf-8 in their Content-Type (default:\n"
           "                 Windows-1252, with charset=windows-1252)\n"
           "  --language L   the weather condition texts in English (en, default) or German (de)\n";
}

} // namespace

int main(int argc, char** argv) {
    int port = 8765;
    std::string data = JORVANA_FEED_DATA;
    feedserver::FeedOptions options;
    // Options are read in order, so a repeated option's last value wins. Usage errors exit with 2,
    // failures to load or listen with 1, and help or a stop signal with 0.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as this option's value and moves i past it. When none is left,
        // the process exits with 2 at once.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "feed-server: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port") {
            std::string text = value();
            char* end = nullptr;
            long n = std::strtol(text.c_str(), &end, 10);
            // strtol must consume the whole text: "80x" leaves end on 'x', and an empty text is
            // refused. 0 lets the server pick a free port.
            if (text.empty() || *end || n < 0 || n > 65535) {
                std::cerr << "feed-server: the port must be a number from 0 to 65535\n";
                return 2;
            }
            port = static_cast<int>(n);
        } else if (arg == "--data") {
            data = value();
        } else if (arg == "--today") {
            feedserver::CivilDate day;
            // The date must exist, so 2023-02-29 is refused. Once accepted, --today fixes day 0 of
            // every forecast.
            if (!feedserver::ParseCivilDate(value(), day)) {
                std::cerr << "feed-server: --today takes a date as YYYY-MM-DD\n";
                return 2;
            }
            options.today = day;
        } else if (arg == "--news-id") {
            options.newsId = value();
        } else if (arg == "--byte-order-mark") {
            options.byteOrderMark = true;
        } else if (arg == "--utf-8") {
            options.utf8 = true;
        } else if (arg == "--language") {
            std::string language = value();
            if (language != "en" && language != "de") {
                std::cerr << "feed-server: --language takes en or de\n";
                return 2;
            }
            options.language =
                language == "de" ? feedserver::FeedLanguage::German : feedserver::FeedLanguage::English;
        } else if (arg == "--help" || arg == "-h") {
            Usage(std::cout);
            return 0;
        } else {
            std::cerr << "feed-server: unknown option " << arg << "\n";
            Usage(std::cerr);
            return 2;
        }
    }

    std::string error;
    auto feed = feedserver::LoadFeedData(data, error);
    if (!feed) {
        std::cerr << "feed-server: " << error << "\n";
        return 1;
    }

    // Block the stop signals before any thread starts, then wait for one of them here.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Any thread started after this inherits the blocked mask, so SIGINT and SIGTERM reach the
    // process only through the sigwait below.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    feedserver::FeedServer server(std::move(*feed), options);
    server.Server().SetLog(&std::cerr);
    if (!server.Start(port)) {
        std::cerr << "feed-server: cannot listen on 127.0.0.1:" << port << " (" << std::strerror(errno)
                  << ")\n";
        return 1;
    }
    std::cerr << "feed-server: serving " << server.FeedUrl() << " from " << data << std::endl;
    int signal = 0;
    // Blocks until SIGINT or SIGTERM arrives; the server is then stopped before main returns.
    sigwait(&stop, &signal);
    std::cerr << "feed-server: stopping" << std::endl;
    server.Stop();
    return 0;
}
