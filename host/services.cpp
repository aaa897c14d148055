// The panel-service table: the plain functions the module calls through
// ImportTable, each reaching the host that is driving it (one host at a time,
// on one thread), and the host's side of each service.
#include "host/host.h"

#include "host/devices/sound.h"

namespace {
// Plain function pointers carry no context, so the service functions find their host here. While
// it is null they do nothing, or return 0.
Host* ActiveHost = nullptr;

void ServiceLookupVar(SimVar* var) {
  if (ActiveHost != nullptr && var != nullptr) ActiveHost->OnLookupVar(var);
}
void ServiceTriggerKeyEvent(uint32_t id, uint32_t value) {
  if (ActiveHost != nullptr) ActiveHost->OnTriggerKeyEvent(id, value);
}
void ServicePlayObserved(const char* path) {
  if (ActiveHost != nullptr) ActiveHost->OnPlay(path);
}

// The service number is a template argument because the call does not carry it; each number thus
// gets a function of its own.
template <int N>
uintptr_t ServiceElementList0(ElementHeader* element) {
  return ActiveHost != nullptr ? ActiveHost->OnElementListService(N, element, 0) : 0;
}
template <int N>
uintptr_t ServiceElementList1(ElementHeader* element, uint32_t argument) {
  return ActiveHost != nullptr ? ActiveHost->OnElementListService(N, element, argument) : 0;
}

// The cast drops the signature, so the compiler cannot check that a slot holds a function of the
// form its caller uses.
template <typename F>
ServiceSlot Slot(F f) {
  return reinterpret_cast<ServiceSlot>(f);
}
}  // namespace

void Host::FillServiceTable() {
  services_[SERVICE_LOOKUP_VAR] = Slot(ServiceLookupVar);
  services_[SERVICE_TRIGGER_KEY_EVENT] = Slot(ServiceTriggerKeyEvent);
  // Index i holds service i + 1; services 2 and 5 take an argument.
  services_[SERVICE_ELEMENT_LIST[0]] = Slot(ServiceElementList0<1>);
  services_[SERVICE_ELEMENT_LIST[1]] = Slot(ServiceElementList1<2>);
  services_[SERVICE_ELEMENT_LIST[2]] = Slot(ServiceElementList0<3>);
  services_[SERVICE_ELEMENT_LIST[3]] = Slot(ServiceElementList0<4>);
  services_[SERVICE_ELEMENT_LIST[4]] = Slot(ServiceElementList1<5>);
  services_[SERVICE_ELEMENT_LIST[5]] = Slot(ServiceElementList0<6>);
  services_[SERVICE_ELEMENT_LIST[6]] = Slot(ServiceElementList0<7>);
}

void Host::Activate() { ActiveHost = this; }

void Host::Deactivate() {
  // A host that is no longer the active one must not clear its successor.
  if (ActiveHost == this) ActiveHost = nullptr;
}

// The function returned reports to whichever host is active when a sound plays, not to the one
// active when it was asked for.
void (*Host::PlayObserver())(const char*) { return ServicePlayObserved; }

void Host::OnLookupVar(SimVar* var) {
  if (service_watch_ != nullptr) [[unlikely]] service_watch_->LookedUp(caller_, var->token);
  sim_.vars.Fill(*var);
}

void Host::OnTriggerKeyEvent(uint32_t id, uint32_t value) {
  if (service_watch_ != nullptr) [[unlikely]] service_watch_->Sent(caller_, id);
  // Logged before it is applied, whatever ApplyEvent makes of the id.
  events.push_back(EventLogEntry{cycle_, id, value});
  ApplyEvent(sim_, id, value);
}

void Host::OnPlay(const char* path) { sounds.push_back(SoundLogEntry{cycle_, CueName(path)}); }

// The result encodes the call: service 2 with argument 7 gives 2007. The element is ignored.
uintptr_t Host::OnElementListService(int service, ElementHeader*, uint32_t argument) {
  return static_cast<uintptr_t>(service) * 1000 + argument;
}
