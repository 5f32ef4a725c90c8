/*
 * A message queue under a mutex. The receiver owns the queue and senders hold it weakly, so a send
 * after the receiver is gone is dropped. Stamped copies tag each message with a generation.
 */
#include "kelvarn_launcher/messages.hpp"

#include <deque>
#include <mutex>

namespace kelvarn_launcher::model {

struct detail::Queue {
  std::mutex mutex;
  std::deque<Msg> waiting;
};

Channel::Channel() {
  receiver.queue_ = std::make_shared<detail::Queue>();
  sender.queue_ = receiver.queue_;
}

Sender Sender::stamped(std::uint64_t generation) const {
  Sender copy = *this;
  copy.generation_ = generation;
  return copy;
}

void Sender::send(Msg::Payload payload) const {
  const std::shared_ptr<detail::Queue> queue = queue_.lock();
  if (!queue) return;
  std::lock_guard lock(queue->mutex);
  queue->waiting.push_back({generation_, std::move(payload)});
}

std::optional<Msg> Receiver::try_receive() {
  std::lock_guard lock(queue_->mutex);
  if (queue_->waiting.empty()) return std::nullopt;
  Msg msg = std::move(queue_->waiting.front());
  queue_->waiting.pop_front();
  return msg;
}

}  // namespace kelvarn_launcher::model
