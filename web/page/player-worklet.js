// Plays the mono chunks the page renders, in the order they come; silence while none is
// queued. It tells the page how many samples it has played, so that the page knows what is
// heard now and how much to render next.
class VeltranoPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0; // into queue[0]
    this.played = 0;
    this.reported = 0;
    this.port.onmessage = (e) => {
      if (e.data === 'clear') {
        this.queue = [];
        this.offset = 0;
      } else if (e.data === 'count') {
        this.port.postMessage(this.played);
      } else {
        this.queue.push(e.data);
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const n = out[0].length;
    let i = 0;
    while (i < n && this.queue.length) {
      const chunk = this.queue[0];
      const take = Math.min(n - i, chunk.length - this.offset);
      out[0].set(chunk.subarray(this.offset, this.offset + take), i);
      i += take;
      this.offset += take;
      this.played += take;
      if (this.offset === chunk.length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    out[0].fill(0, i);
    for (let c = 1; c < out.length; c++) out[c].set(out[0]);
    // About 20 reports a second keep the page's queue and its highlight current.
    if (this.played - this.reported >= 2048 || (i < n && this.played !== this.reported)) {
      this.reported = this.played;
      this.port.postMessage(this.played);
    }
    return true;
  }
}

registerProcessor('veltrano-player', VeltranoPlayer);
