/*
 * Runs each body on a new thread that nobody can join.
 */
#include "platform/portable/thread_starter.h"

#include <thread>

namespace vornic {

void StdThreadStarter::detach(std::function<void()> body) { std::thread(std::move(body)).detach(); }

}  // namespace vornic
