// Compiled with tsc --noEmit only: a CommonJS Electron main process
// (electron/main.cjs).
import { isAppContent, serveSpeechRecognition } from '@vornic/speech-recognition/electron/main';

declare const ipcMain: {
  on(channel: string, listener: (event: unknown, ...args: any[]) => void): unknown;
  removeListener(channel: string, listener: (...args: any[]) => void): unknown;
};

const server = serveSpeechRecognition(ipcMain, {
  allow: ({ url, origin, webContents }) => isAppContent(url, webContents) || origin === 'http://localhost:5173',
  maxRecognitions: 1,
});
server.close();
// @ts-expect-error maxRecognitions is a number
serveSpeechRecognition(ipcMain, { maxRecognitions: 'two' });
