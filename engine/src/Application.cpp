/*
 * Passes the process's life cycle on to a delegate, which must be set before launch() can succeed.
 * A background flag pairs the enter and leave calls, so repeated ones reach the delegate once.
 * Termination also resets the director.
 */
#include "engine/Application.hpp"

#include "engine/ApplicationDelegate.hpp"
#include "engine/Director.hpp"
#include "engine/Logger.hpp"

namespace engine {

Application& Application::getInstance() {
    static Application application;
    return application;
}

bool Application::launch() {
    if (m_delegate == nullptr) {
        logError("Application::launch: no delegate set");
        return false;
    }
    if (!m_delegate->applicationDidFinishLaunching()) {
        logError("Application::launch: the application refused to start");
        return false;
    }
    return true;
}

void Application::enterBackground() {
    if (m_delegate == nullptr || m_inBackground)
        return;
    m_inBackground = true;
    m_delegate->applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (m_delegate == nullptr || !m_inBackground)
        return;
    m_inBackground = false;
    m_delegate->applicationWillEnterForeground();
}

void Application::terminate() {
    // The delegate hears of the end first, while the director has not yet been reset.
    if (m_delegate != nullptr)
        m_delegate->applicationWillTerminate();
    Director::getInstance()->reset();
    m_inBackground = false;
}

} // namespace engine
