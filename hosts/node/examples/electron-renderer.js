// A page script written for the browser's Web Speech API alone, as MDN shows
// it: dictation into an element, final text phrase by phrase, the phrase
// still being spoken after it. In an Electron window it runs unchanged on the
// SpeechRecognition that electron/preload.cjs (or electron/page.cjs) defines.
const SpeechRecognition = window.SpeechRecognition || window.webkitSpeechRecognition;
const recognition = new SpeechRecognition();
recognition.continuous = true;
recognition.interimResults = true;
recognition.lang = 'en-US';

const output = document.querySelector('#transcript');
const status = document.querySelector('#status');
let finalTranscript = '';

recognition.onresult = (event) => {
  let interimTranscript = '';
  for (let i = event.resultIndex; i < event.results.length; i += 1) {
    if (event.results[i].isFinal) {
      finalTranscript += event.results[i][0].transcript;
    } else {
      interimTranscript += event.results[i][0].transcript;
    }
  }
  output.textContent = finalTranscript + interimTranscript;
};
recognition.onspeechstart = () => {
  status.textContent = 'listening';
};
recognition.onerror = (event) => {
  status.textContent = `error: ${event.error}`;
};
recognition.onend = () => {
  status.textContent = 'done';
};

document.querySelector('#start').onclick = () => recognition.start();
document.querySelector('#stop').onclick = () => recognition.stop();
