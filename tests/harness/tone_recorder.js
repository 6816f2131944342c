// Put before the page's own scripts by the tests (a script of the browser's,
// which the page's Content-Security-Policy does not govern): every oscillator
// the page starts is written down with its frequency, its start and stop on
// the audio clock, and what the page showed at that moment. The page itself
// still plays it as it would.
(() => {
  const tones = [];
  Object.defineProperty(window, "__tones", { value: tones });
  const Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) return;

  function questionBox() {
    return document.querySelector("textarea, [role=textbox]");
  }

  function shownQuestion() {
    const box = questionBox();
    if (!box) return null;
    return box.value !== undefined ? box.value : box.textContent;
  }

  function questionVisible() {
    const box = questionBox();
    return !!box && box.getClientRects().length > 0 &&
        getComputedStyle(box).visibility === "visible";
  }

  function record(context, oscillator) {
    const entry = { frequencies: [], type: null, start: null, stop: null, state: null,
                    question: null, questionShown: null, dialogOpen: null, wall: null };
    const param = oscillator.frequency;
    const setAt = param.setValueAtTime.bind(param);
    param.setValueAtTime = (value, time) => {
      entry.frequencies.push(value);
      return setAt(value, time);
    };
    const start = oscillator.start.bind(oscillator);
    oscillator.start = (when = 0) => {
      entry.frequencies.push(param.value);
      entry.type = oscillator.type;
      entry.start = Math.max(when, context.currentTime);
      // A context that the page resumes plays once it runs.
      entry.state = context.state;
      context.addEventListener("statechange", () => { entry.state = context.state; });
      entry.wall = performance.now();
      entry.question = shownQuestion();
      entry.questionShown = questionVisible();
      entry.dialogOpen = !!document.querySelector("dialog[open]");
      tones.push(entry);
      return start(when);
    };
    const stop = oscillator.stop.bind(oscillator);
    oscillator.stop = (when = 0) => {
      entry.stop = Math.max(when, context.currentTime);
      return stop(when);
    };
    return oscillator;
  }

  class RecordedContext extends Base {
    createOscillator() {
      return record(this, super.createOscillator());
    }
  }
  window.AudioContext = RecordedContext;
  if (window.webkitAudioContext) window.webkitAudioContext = RecordedContext;

  const BaseOscillator = window.OscillatorNode;
  if (BaseOscillator) {
    window.OscillatorNode = class extends BaseOscillator {
      constructor(context, options) {
        super(context, options);
        record(context, this);
      }
    };
  }
})();
