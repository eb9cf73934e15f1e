/*
 * Builds the script that gives the page its `window.__MORVANTA_BRIDGE__` object, with the invoke
 * key written in. A call travels as one message of key, command and JSON text to the WebKit
 * handler, and the first character of the reply decides whether the promise resolves or rejects.
 * Events come in through `__deliver`, which parses the payload once and runs the handlers
 * registered by `listen`. Link clicks and drag presses become plugin commands through the same
 * `invoke`.
 */
#include "shell/desktop/bridge_script.h"

#include "common/json_write.h"

namespace morvanta::desktop {
namespace {

// The key stays in the closure and is not a property of the bridge. `__deliver` must be defined
// before the freeze, which bars new properties. Delivery walks a copy of the set, so a handler may
// unsubscribe meanwhile, and one that throws does not stop the rest. `listen` wraps each handler
// anew: a function registered twice runs twice, and each returned function removes just its own
// entry.
constexpr std::string_view kScript = R"JS(
(() => {
  const key = __KEY__;
  const channel = window.webkit.messageHandlers.morvanta;
  const listeners = new Map();

  // Replies are "1" + JSON answer or "0" + error text.
  function reply(command, args) {
    const message = { key, command: String(command), args: JSON.stringify(args === undefined ? {} : args) };
    return channel.postMessage(message).then(
      (reply) => {
        if (typeof reply !== "string" || reply.length === 0) throw "invalid reply from the shell";
        if (reply[0] === "1") return reply.slice(1);
        throw reply.slice(1);
      },
      (error) => { throw String(error && error.message ? error.message : error); });
  }

  function invoke(command, args) {
    return reply(command, args).then((text) => JSON.parse(text));
  }

  // The answer's text in the pieces in which it arrives (here one), for the page to read a long
  // one a slice at a time.
  function invokeText(command, args) {
    return reply(command, args).then((text) => [text]);
  }

  function listen(event, handler) {
    const name = String(event);
    if (!listeners.has(name)) listeners.set(name, new Set());
    const entry = (payload) => handler(payload);
    listeners.get(name).add(entry);
    return () => { const set = listeners.get(name); if (set) set.delete(entry); };
  }

  function deliver(name, payloadJson) {
    const set = listeners.get(name);
    if (!set) return;
    const payload = JSON.parse(payloadJson);
    for (const entry of [...set]) {
      try { entry(payload); } catch (e) { console.error(e); }
    }
  }

  const bridge = { invoke, invokeText, listen };
  Object.defineProperty(bridge, "__deliver", { value: deliver });
  Object.freeze(bridge);
  Object.defineProperty(window, "__MORVANTA_BRIDGE__", { value: bridge, enumerable: false });

  // Links that would open a new window go to the default browser instead.
  const external = /^(https?:\/\/|mailto:|tel:)/i;
  document.addEventListener("click", (e) => {
    if (e.defaultPrevented || !(e.target instanceof Element)) return;
    const link = e.target.closest("a[href]");
    if (!link || link.target !== "_blank" || !external.test(link.href)) return;
    e.preventDefault();
    invoke("plugin:shell|open", { path: link.href }).catch((err) => console.error(err));
  });

  // Pressing on an element marked as drag region itself (not on what it contains)
  // moves the window; a double press maximises or restores it.
  document.addEventListener("mousedown", (e) => {
    if (e.button !== 0 || !(e.target instanceof Element) || !e.target.hasAttribute("data-morvanta-drag-region")) return;
    e.preventDefault();
    const command = e.detail === 2 ? "plugin:window|toggle_maximize" : "plugin:window|start_dragging";
    invoke(command).catch(() => {});
  });
})();
)JS";

}  // namespace

std::string bridge_user_script(std::string_view invoke_key) {
  std::string key_literal;
  // The placeholder stands unquoted in the script, so the key has to arrive as a complete string
  // literal.
  json::write_string(key_literal, invoke_key);
  std::string script(kScript);
  // 7 is the length of `__KEY__`; were the placeholder gone from the script, `replace` would throw
  // `std::out_of_range`.
  script.replace(script.find("__KEY__"), 7, key_literal);
  return script;
}

}  // namespace morvanta::desktop
