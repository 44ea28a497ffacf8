// Types for @vornic/speech-recognition/electron/main in a CommonJS main process
// (electron/main.cjs).
import type {
  IpcMainLike,
  RecognitionRequest,
  ServeOptions,
  SpeechRecognitionServer,
} from './main.js' with { 'resolution-mode': 'import' };

export type { IpcMainLike, RecognitionRequest, ServeOptions, SpeechRecognitionServer };

/**
 * Whether a frame's URL is the app's own local content, what is served without
 * `allow`: file:, or a scheme that the app handles in the session of
 * `webContents` (protocol.isProtocolHandled); never the web's or the browser's
 * own schemes. Without webContents, file: only.
 */
export declare function isAppContent(url: string, webContents?: any): boolean;

/** The IPC channel used when none is given. */
export declare const defaultChannel: 'vornic-speech';

/**
 * Serves SpeechRecognition to renderers over ipcMain, as electron/main.js does.
 * Messages that come while that module loads are handled once it has; an
 * option it refuses is thrown then, as an uncaught exception.
 */
export declare function serveSpeechRecognition(
  ipcMain: IpcMainLike,
  options?: ServeOptions,
): SpeechRecognitionServer;
