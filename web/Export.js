// Node and bundlers take the factory both as the module and by its name.
if (typeof module === 'object' && module.exports) {
  module.exports = createVeltrano;
  module.exports.createVeltrano = createVeltrano;
  module.exports.default = createVeltrano;
}
