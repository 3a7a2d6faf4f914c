#pragma once
// A listener on the loopback interface that accepts connections, reads what they send and never
// answers; it counts the connections it accepted and those their clients closed. A client of it
// waits for an answer that never comes, without a server thread of an HTTP library held in a
// handler (whose hand-offs inside the library the thread sanitizer cannot follow).
//
// Thread rules: made and destroyed on one thread; its own thread serves the connections; the
// counts are read from any thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A listener on the loopback interface that accepts connections, reads what they send and never
// answers; it notes when a client closes its connection.
class SilentListener
{
public:
    SilentListener()
    {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        EXPECT_EQ(bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(listen(m_Socket, 4), 0);
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~SilentListener()
    {
        m_Stop = true;
        m_Thread.join();
        close(m_Socket);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    int Accepted() const { return m_Accepted.load(); }
    int Closed() const { return m_Closed.load(); }

private:
    void Serve()
    {
        std::vector<int> open;
        while (!m_Stop)
        {
            std::vector<pollfd> watched{{m_Socket, POLLIN, 0}};
            for (int connection : open)
                watched.push_back({connection, POLLIN, 0});
            if (poll(watched.data(), watched.size(), 20) <= 0)
                continue;
            if (watched[0].revents & POLLIN)
            {
                const int connection = accept(m_Socket, nullptr, nullptr);
                if (connection >= 0)
                {
                    open.push_back(connection);
                    ++m_Accepted;
                }
            }
            for (size_t i = 1; i < watched.size(); ++i)
            {
                if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[1024];
                if (recv(watched[i].fd, buffer, sizeof(buffer), 0) <= 0)
                {
                    close(watched[i].fd);
                    open.erase(std::find(open.begin(), open.end(), watched[i].fd));
                    ++m_Closed;
                }
            }
        }
        for (int connection : open)
            close(connection);
    }

    int m_Socket = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Accepted{0};
    std::atomic<int> m_Closed{0};
    std::thread m_Thread;
};
