/*
 * Supplies a self-running page script that replaces window.fetch and, where the engine's property
 * getters can be reached, parts of XMLHttpRequest's prototype. The two halves work together: the
 * new fetch reads its answer through the patched XMLHttpRequest, so a status carried in the
 * content type reaches the Response without further code. The engine's own functions are saved
 * before they are replaced, since the replacements call them and would otherwise call themselves.
 */
#include "ui/BookFetch.h"

namespace folivo::reader {

// Running the script twice in one page changes nothing, because the new fetch carries a folivoBook
// flag that is tested first. With an engine status of 200 and the type "text/html;
// folivo-status=404", bookStatus gives 404, statusText reads "Not Found" and the header reads
// "text/html". Without the marker it gives 0, and the engine's value stands.
QString BookFetchScript()
{
    // The Request is built inside a try so that bad arguments reject the promise instead of
    // throwing at the caller. The Response constructor throws for a status outside 200 to 599 and
    // for a body with 204 or 304, hence the substituted 200 and the null body. The raw string ends
    // at the first )JS followed by a quote, so the script must not contain that sequence.
    return QStringLiteral(R"JS((function () {
  const engineFetch = window.fetch;
  if (typeof engineFetch !== 'function' || engineFetch.folivoBook) return;
  // A book reply other than 200 names its status in its content type
  // ("; folivo-status=404"): XMLHttpRequest reports that status and shows
  // the content type without the marker.
  const xhrProto = XMLHttpRequest.prototype;
  const engineStatus = Object.getOwnPropertyDescriptor(xhrProto, 'status');
  const engineStatusText = Object.getOwnPropertyDescriptor(xhrProto, 'statusText');
  const engineHeader = xhrProto.getResponseHeader;
  const engineAllHeaders = xhrProto.getAllResponseHeaders;
  const marker = /;\s*folivo-status=(\d{3})/;
  const statusTexts = { 404: 'Not Found', 413: 'Payload Too Large', 500: 'Internal Server Error' };
  const bookStatus = (xhr) => {
    if (engineStatus.get.call(xhr) !== 200) return 0;
    const type = engineHeader.call(xhr, 'content-type');
    const found = type && marker.exec(type);
    return found ? Number(found[1]) : 0;
  };
  if (engineStatus && engineStatus.get && engineStatusText && engineStatusText.get) {
    Object.defineProperty(xhrProto, 'status', { configurable: true, enumerable: true,
      get() { return bookStatus(this) || engineStatus.get.call(this); } });
    Object.defineProperty(xhrProto, 'statusText', { configurable: true, enumerable: true,
      get() { const s = bookStatus(this); return s ? (statusTexts[s] || '') : engineStatusText.get.call(this); } });
    xhrProto.getResponseHeader = function getResponseHeader(name) {
      const value = engineHeader.call(this, name);
      return typeof value === 'string' ? value.replace(marker, '') : value;
    };
    xhrProto.getAllResponseHeaders = function getAllResponseHeaders() {
      return engineAllHeaders.call(this).replace(marker, '');
    };
  }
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
