/*
 * Formats dates for HTTP headers and runs a small server on the loopback address. The constructor
 * opens the socket and starts a thread that takes connections one at a time, counts them and
 * answers by mode; the destructor stops that thread and closes what is left open.
 */
#pragma once
// A one-thread HTTP server on 127.0.0.1 for the internet clock's tests: it answers every request
// the same way (a date header, none, or never), so no request leaves the machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/core/DateTime.h"

namespace vorlin::testing {

inline std::string HttpDate(const DateTime& utc) {
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Day 0 is a Monday, so adding 1 lands on "Mon" at index 1; day 6 gives 7 % 7 = 0, "Sun".
    const int64_t dayNumber = utc.Ticks() / DateTime::TicksPerDay;  // 0001-01-01 was a Monday
    return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT", days[(dayNumber + 1) % 7], utc.Day(),
                       months[utc.Month() - 1], utc.Year(), utc.Hour(), utc.Minute(), utc.Second());
}

class LocalHttpServer {
public:
    enum class Mode { Date, NoDate, Silent };
    LocalHttpServer(Mode mode, std::string date = "") : mode_(mode), date_(std::move(date)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // Port 0 was asked for, so the system picks a free one, read back here for Url().
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 8);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        // Set before the shutdown that wakes the waiting accept, so the loop ends. The join comes
        // before held_ is closed, since the thread may still add to it.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
        for (int c : held_) ::close(c);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int Requests() const { return requests_; }

private:
    void Serve() {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[2048];
            (void)::recv(c, buf, sizeof buf, 0);
            ++requests_;
            if (mode_ == Mode::Silent) {
                // Kept open so the client sees neither an answer nor a closed connection.
                held_.push_back(c);  // never answered
                continue;
            }
            std::string r = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n";
            if (mode_ == Mode::Date) r += "Date: " + date_ + "\r\n";
            r += "\r\n";
            (void)::send(c, r.data(), r.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    Mode mode_;
    std::string date_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::vector<int> held_;
    std::thread thread_;
};

}  // namespace vorlin::testing
