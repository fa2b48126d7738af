/*
 * Supplies a self-running page script that puts a wrapper over window.fetch and rebuilds a
 * Response from an XMLHttpRequest's status, headers and bytes.
 */
#include "ui/BookFetch.h"

namespace folivo::reader {

QString BookFetchScript()
{
    // The folivoBook mark on the wrapper stops a second run from wrapping it again. Building a
    // Request first lets the browser check and normalise the arguments, and a bad one becomes a
    // rejected promise, as with real fetch. The Response constructor throws for a status outside
    // 200 to 599, so a status of 0 becomes 200; it also refuses a body with 204 or 304, hence the
    // null. A Response made by script has an empty url, so that property is defined by hand.
    return QStringLiteral(R"JS((function () {
  const engineFetch = window.fetch;
  if (typeof engineFetch !== 'function' || engineFetch.folivoBook) return;
  const abortError = () => new DOMException('The operation was aborted.', 'AbortError');
  const bookFetch = function fetch(input, init) {
    let request;
    try {
      request = new Request(input, init);
    } catch (e) {
      return Promise.reject(e);
    }
    const url = new URL(request.url, document.baseURI);
    if (url.protocol !== 'book:' || url.origin !== location.origin
        || (request.method !== 'GET' && request.method !== 'HEAD'))
      return engineFetch.apply(this, arguments);
    return new Promise((resolve, reject) => {
      const signal = request.signal;
      if (signal && signal.aborted) { reject(abortError()); return; }
      const xhr = new XMLHttpRequest();
      xhr.open(request.method, url.href);
      xhr.responseType = 'arraybuffer';
      request.headers.forEach((value, name) => { try { xhr.setRequestHeader(name, value); } catch (e) {} });
      if (signal) signal.addEventListener('abort', () => { xhr.abort(); reject(abortError()); });
      xhr.onload = () => {
        const headers = new Headers();
        for (const line of xhr.getAllResponseHeaders().split(/\r?\n/)) {
          const colon = line.indexOf(':');
          if (colon > 0) headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
        }
        const status = xhr.status >= 200 && xhr.status <= 599 ? xhr.status : 200;
        const body = request.method === 'HEAD' || status === 204 || status === 304 ? null : xhr.response;
        const response = new Response(body, { status, statusText: xhr.statusText || 'OK', headers });
        Object.defineProperty(response, 'url', { value: xhr.responseURL || url.href });
        resolve(response);
      };
      xhr.onerror = () => reject(new TypeError('Failed to fetch'));
      xhr.send();
    });
  };
  bookFetch.folivoBook = true;
  window.fetch = bookFetch;
})();)JS");
}

} // namespace folivo::reader
