// The core starts before anything else of the page is set up: its WebAssembly compiles
// while the editor is made. Imported first by main.js for that.
export const coreReady = (async () => {
  if (typeof window.createVeltrano !== 'function') throw new Error('Veltranoの本体を読み込めませんでした');
  return window.createVeltrano();
})();
