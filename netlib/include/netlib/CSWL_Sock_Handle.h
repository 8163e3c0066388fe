// Base of the socket handles: owns one descriptor. A handle is created by the connect, listen and
// accept functions and disposed of only by Release(), which closes the socket and destroys the object.
#pragma once

enum SWL_SOCK_HANDLE_TYPE : int {
    SWL_SOCK_HANDLE_TCP = 1,
};

enum SWL_SOCK_HANDLE_EVENT : int {
    SWL_SOCK_EVENT_READ = 1,
    SWL_SOCK_EVENT_WRITE = 2,
    SWL_SOCK_EVENT_CLOSE = 3,
};

class CSWL_Sock_Notify;

class CSWL_Sock_Handle {
public:
    CSWL_Sock_Handle(int socket, SWL_SOCK_HANDLE_TYPE type) : m_hSock(socket), m_eType(type) {}
    CSWL_Sock_Handle(const CSWL_Sock_Handle&) = delete;
    CSWL_Sock_Handle& operator=(const CSWL_Sock_Handle&) = delete;

    // Fill nothing and return 0; kept for handles that know their own address.
    virtual int GetSockName(unsigned long* ip, unsigned short* port);
    virtual int GetSockName(char* text);
    // Closes the socket and destroys the handle; the handle must not be used afterwards.
    virtual void Release() = 0;
    virtual int HandleEvent(SWL_SOCK_HANDLE_EVENT event, void* data, CSWL_Sock_Notify* notify) = 0;

    int GetSocket() const { return m_hSock; }
    bool HasError() const { return m_bError; }

protected:
    virtual ~CSWL_Sock_Handle() = default;

    int m_hSock; // the descriptor, -1 for none
    SWL_SOCK_HANDLE_TYPE m_eType;
    bool m_bError = false; // set once a send or receive has failed hard
};
