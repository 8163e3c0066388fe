// A TCP connection or listening socket over a non-blocking descriptor.
#pragma once

#include "netlib/CSWL_Sock_Handle.h"

#include <memory>

enum SWL_TCP_STATUS : int {
    SWL_TCP_STATUS_LISTEN = 0,
    SWL_TCP_STATUS_CONNECTED = 1,
};

class CSWL_TCP_Handle : public CSWL_Sock_Handle {
public:
    CSWL_TCP_Handle(int socket, SWL_TCP_STATUS status);

    // One send: the byte count, 0 when the socket would block, a negative value (and the error flag
    // set) on a hard failure.
    virtual int Send(const char* data, int length);
    // Sends until all bytes are out, a hard error (-1) or timeoutMs have passed since the start
    // (0 = no limit); returns the bytes sent. Refuses (-1) once the error flag is set.
    virtual int SendAll(const char* data, int length, int timeoutMs);
    // One receive: the byte count, 0 when nothing is waiting, -1 (and the error flag set) when the peer
    // has closed or the receive failed.
    virtual int Recv(char* buffer, int size);
    // Receives until length bytes arrived, the peer closed, an error, or timeoutMs passed without a
    // byte (an idle limit, restarted by every byte); returns the bytes received.
    virtual int RecvAll(char* buffer, int length, int timeoutMs);
    virtual int GetPeerName(unsigned long* ip, unsigned short* port);
    virtual int GetPeerName(char* text);

    void Release() override;
    int HandleEvent(SWL_SOCK_HANDLE_EVENT event, void* data, CSWL_Sock_Notify* notify) override;

    // Accepts one waiting connection of a listening socket: a new connected handle, or null when none
    // is waiting or accepting failed. ip and port receive the peer's address where not null.
    CSWL_TCP_Handle* Accept(unsigned long* ip, unsigned short* port);

    SWL_TCP_STATUS GetStatus() const { return m_eStatus; }

protected:
    ~CSWL_TCP_Handle() override = default;

private:
    SWL_TCP_STATUS m_eStatus;
};

namespace netlib {

// Owns a handle and releases it when it goes out of scope.
struct TcpHandleRelease {
    void operator()(CSWL_TCP_Handle* handle) const {
        if (handle != nullptr) {
            handle->Release();
        }
    }
};
using TcpHandlePtr = std::unique_ptr<CSWL_TCP_Handle, TcpHandleRelease>;

} // namespace netlib
