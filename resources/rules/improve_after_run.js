// Whether 자동 배정 goes on with the optimizer: the rules card's switch
// `config.improveAfterRun`, on unless turned off.

import { mapOf } from '../document_model.js';

export const improvesAfterRun = (doc) => mapOf(doc, 'config').improveAfterRun !== false;
