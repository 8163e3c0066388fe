// Plain socket functions over the platform's BSD sockets: IPv4 only, non-blocking descriptors.
//
// An IPv4 address is a 32-bit value in network byte order (as kept in a socket address); a port is an
// unsigned 16-bit value in host byte order and is converted at the socket call. Dotted address text is
// at most 15 characters plus NUL. Failing system calls are logged with SWL_PrintError.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

class CSWL_TCP_Handle;

// Start and stop counters. The first start makes writes to a closed connection return an error instead
// of ending the process; stopping leaves that setting in place. Both return 0.
int SWL_Init();
int SWL_Quit();

// Prints "FILE FUNCTION LINE " followed by the current system error message to the error output.
void SWL_PrintError(const char* file, const char* function, int line);

int SWL_Closesocket(int s);
int SWL_TCP_Shutdown(int s, int how);
int SWL_TCP_CreateSocket();
int SWL_Bind(int s, unsigned long ip, unsigned short port);

// Connects a non-blocking socket: 0 connected, 1 still pending (always so with a time-out of 0),
// -1 failed or not connected within timeoutMs.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the socket layer's established name for this step.
int _SWL_TCP_Connect(int s, unsigned long ip, unsigned short port, int timeoutMs);

// A connected handle, or null; a time-out of 0 never gives a handle.
CSWL_TCP_Handle* SWL_TCP_Connect(unsigned short remotePort, unsigned long ip, unsigned short localPort,
                                 int timeoutMs);
CSWL_TCP_Handle* SWL_TCP_Connect1(unsigned short remotePort, const char* ipText, unsigned short localPort,
                                  int timeoutMs);
CSWL_TCP_Handle* SWL_TCP_Connect(const char* address, unsigned short localPort, int timeoutMs);

// A listening handle, or null. ip 0 (or ipText null) listens on every address.
CSWL_TCP_Handle* SWL_TCP_Listen(unsigned short port, unsigned long ip, int backlog);
CSWL_TCP_Handle* SWL_TCP_Listen1(unsigned short port, const char* ipText, int backlog);
CSWL_TCP_Handle* SWL_TCP_Listen(const char* address, int backlog);

int SWL_Accept(int s, unsigned long* ip, unsigned short* port);
int SWL_Accept(int s, char* ipText, unsigned short* port);

int SWL_UDP_Bind(unsigned short port, unsigned long ip);
int SWL_UDP_Bind1(unsigned short port, const char* ipText);
int SWL_UDP_Bind(const char* address);

int SWL_TCP_Send(int s, const char* data, int length);
int SWL_TCP_Recv(int s, void* buffer, int size);
int SWL_UDP_Sendto(int s, const void* data, int length, unsigned long ip, unsigned short port);
int SWL_UDP_Recvfrom(int s, void* buffer, int size, unsigned long* ip, unsigned short* port);

// True when the last socket call would have blocked.
bool SWL_EWOULDBLOCK();

int SWL_GetSockName(int s, sockaddr* address);
int SWL_GetSockName(int s, unsigned long* ip, unsigned short* port);

// Exactly four decimal parts of at most 255, joined by "."; after the fourth only the end of the text or
// a white-space character may follow. 0 and the address stored, or -1 and the output untouched.
int SWL_inet_aton(const char* text, unsigned long* ip);
int SWL_inet_aton(const char* text, in_addr* address);
// The address, or all bits set when the text does not parse.
unsigned long SWL_inet_addr(const char* text);
// Writes the dotted address into a buffer of at least 16 bytes; returns the characters written.
int SWL_inet_ntoa_r(unsigned long ip, char* text);
int SWL_inet_ntoa_r(in_addr address, char* text);

// "ADDRESS:PORT" or "*:PORT" (any address). Text without a colon gives 0 and leaves both outputs
// untouched; a bad address or port gives -1 with the address output as it was on entry.
int SWL_StringAddrToDigit(const char* text, unsigned long* ip, unsigned short* port);
// Writes "ADDRESS:PORT" into a buffer of at least 22 bytes; returns 0.
int SWL_DigitToStringAddr(unsigned long ip, unsigned short port, char* text);
