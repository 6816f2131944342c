// The program's WebAssembly travels inside this script, so that the page
// also runs opened from disk, where a browser fetches no .wasm. Each of its
// bytes is one character of the comments of a function that inline_wasm.py
// puts in the place of the string below when the site is put together;
// `source` is then that function's text. Unlike base64, that keeps the
// module's bytes in line, so that the server's gzip finds what its code and
// texts repeat, and a comment is passed over by the browser's parser where
// a string would be read character by character. Each "*/" of the module
// ends one comment and starts the next ("*//*"), and is joined back here.
// It is compiled at once, as the page's first screen waits for it.
Module['instantiateWasm'] = (imports, receiveInstance) => {
    const source = '@SOCIABILITY_WASM_SOURCE@';
    const text = source.slice(source.indexOf('/*') + 2, source.lastIndexOf('*/'))
        .replaceAll('*//*', '*/');
    let bytes;
    if (Uint8Array.fromBase64) {
        bytes = Uint8Array.fromBase64(btoa(text));
    } else {
        bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i)
            bytes[i] = text.charCodeAt(i);
    }
    // The runtime only logs what this throws, so a module the browser
    // refuses ends the program here, as the page shows it (web_module.js).
    let module, instance;
    try {
        module = new WebAssembly.Module(bytes);
        instance = new WebAssembly.Instance(module, imports);
    } catch (error) {
        abort(error);
    }
    // Emscripten 3.1.69 takes the exports as receiveInstance makes them
    // ready; 3.1.6's receiveInstance returns nothing and takes the bare ones.
    return receiveInstance(instance, module) || instance.exports;
};
